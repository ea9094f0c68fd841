"""Delete and Delete All in the capture library: files, list entries and numbering."""

import unittest

from harness import IDNO, IDYES, LIBRARY_CLASS, E2ETestCase, wait_until

CAPTURES = ["0.bmp", "1.bmp", "2.bmp", "3.bmp"]


class DeleteTest(E2ETestCase):
    def open_library_with_captures(self):
        self.preset_captures(CAPTURES)
        self.start_app()
        items = self.open_library()
        self.assertEqual(sorted(item.name for item in items), CAPTURES)
        return items

    def wait_item_count(self, count):
        found = []

        def counted():
            found[:] = self.driver.list_view()
            return len(found) == count

        wait_until(counted, 60, interval=0.2, what=f"{count} list items")
        return found

    def test_delete_removes_the_selected_captures(self):
        # By the toolbar button and by the Delete key of the library window.
        for how in ("button", "key"):
            with self.subTest(how=how):
                self.fresh_start()
                items = self.open_library_with_captures()
                # Two items that are not next to each other, in list order.
                self.driver.select_items([1, 3])
                gone = [items[1].name, items[3].name]
                kept = [items[0].name, items[2].name]
                if how == "button":
                    self.click_button("Delete", LIBRARY_CLASS)
                else:
                    self.driver.key("delete")

                remaining = self.wait_item_count(2)
                self.assertEqual([item.name for item in remaining], kept)
                # Numbered again from 1 without gaps.
                self.assertEqual([item.caption for item in remaining], ["1", "2"])
                self.assertEqual(self.capture_names(), sorted(kept), f"{gone} should be deleted, no more")

    def test_delete_all_asks_first_and_tells_how_many_files_go(self):
        self.open_library_with_captures()
        # The question tells how many files go: every capture listed.
        question = f"Are you sure?\n\n{len(CAPTURES)} capture files will be deleted."

        self.click_button("Del All", LIBRARY_CLASS)
        box = self.expect_box(question, caption="Note", dismiss=False)
        self.assertEqual(set(box.buttons), {IDYES, IDNO}, box)
        self.dismiss(box, button=IDNO)
        self.assertEqual(self.capture_names(), CAPTURES)
        self.assertEqual(len(self.driver.list_view()), 4)

        self.click_button("Del All", LIBRARY_CLASS)
        box = self.expect_box(question, caption="Note", dismiss=False)
        self.dismiss(box, button=IDYES)
        self.wait_item_count(0)
        self.assertEqual(self.capture_names(), [])
        self.assertEqual(self.driver.status_bar()[0], "0 / 0")


if __name__ == "__main__":
    unittest.main()
