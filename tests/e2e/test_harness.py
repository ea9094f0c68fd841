"""The harness's own readings that other suites rely on to tell absence from
failure: a registry key or value that is not there reads as missing, while reg
failing for any other reason raises instead of reading as missing."""

import unittest

from harness import E2ETestCase

KEY = r"HKCU\Software\Harrowmede Harness Check"


class HarnessTest(E2ETestCase):
    def test_reg_query_tells_a_missing_key_or_value_from_a_failure(self):
        self.prefix.reg_delete(KEY)
        self.prefix.reg_add(KEY, "Present", 7)
        self.assertEqual(self.prefix.reg_query(KEY, "Present"), ("REG_DWORD", 7))
        self.assertTrue(self.prefix.reg_key_exists(KEY))
        missing = [(KEY, "Absent"), (KEY + r"\Absent", "Present")]
        for key, name in missing:
            with self.subTest(key=key, name=name):
                self.assertIsNone(self.prefix.reg_query(key, name))
        self.assertFalse(self.prefix.reg_key_exists(KEY + r"\Absent"))
        # reg ends a key under no root with the same exit status 1 as a missing key.
        with self.assertRaises(RuntimeError):
            self.prefix.reg_query(r"NOROOT\Software", "Present")
        with self.assertRaises(RuntimeError):
            self.prefix.reg_key_exists(r"NOROOT\Software")


if __name__ == "__main__":
    unittest.main()
