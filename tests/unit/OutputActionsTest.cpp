/*
 * Checks three helpers behind the editor's output actions against tables of cases: the file name
 * rewrite when the save type changes, the ordered name and value list built for a mail with its
 * numbered attachments, and the printer rectangle that keeps a picture's physical size. Each
 * table-driven test streams the row index or the inputs into its failure message, so a failing row
 * can be found.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/MailFields.h"
#include "editor/PrintGeometry.h"
#include "editor/SaveName.h"

namespace hsc {
namespace {

// One row of the table: the name before the change, the chosen type index and the name
// TypeChangeName must return.
struct TypeChangeCase {
    const wchar_t* name;
    int typeIndex;
    const wchar_t* expected;
};

// In these cases type indices 1, 2, 3 and 4 give .bmp, .jpg, .png and .gif. Only a dot after the
// last slash or backslash counts, and everything after that dot is replaced, so trailing words go
// too.
TEST(TypeChangeName, RewritesTheExtensionOfTheFileNamePart) {
    const TypeChangeCase cases[] = {
        {L"Image", 4, L"Image"},  // no dot: left alone
        {L"Image.bmp", 4, L"Image.gif"},
        {L"Image.bmp", 1, L"Image.bmp"},
        {L"Image.bmp", 2, L"Image.jpg"},
        {L"a.b.c", 3, L"a.b.png"},   // only the last dot counts
        {L"shot.", 2, L"shot.jpg"},  // empty extension still replaced
        {L".hidden", 1, L".bmp"},
        {L"shot.png extra words", 1, L"shot.bmp"},      // the name ends at the new extension
        {L"C:\\my.dir\\shot", 2, L"C:\\my.dir\\shot"},  // dots of folders do not count
        {L"C:\\my.dir\\shot.tiff", 2, L"C:\\my.dir\\shot.jpg"},
        {L"C:/my.dir/shot", 3, L"C:/my.dir/shot"},
        {L"C:\\my.dir\\", 3, L"C:\\my.dir\\"},
        {L"", 1, L""},
        {L"Image.bmp", 0, L"Image.bmp"},  // types outside 1..4 change nothing
        {L"Image.bmp", 5, L"Image.bmp"},
        {L"Image.bmp", -1, L"Image.bmp"},
        {L"Réglages.日本.bmp", 3, L"Réglages.日本.png"},
    };
    // An index loop rather than a range loop lets the failure message name the row that failed.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(TypeChangeName(cases[i].name, cases[i].typeIndex), cases[i].expected) << "case " << i;
    }
}

// MakeMailFields puts To, Subject (the given text) and Body first, then one AttachmentN per path,
// numbered from 0 in the given order. MailAttachments reads the paths back in that same order.
TEST(MailFields, BuildsTheOrderedListOfAMail) {
    const MailFields fields = MakeMailFields(L"https://site", {L"C:\\t\\0.bmp", L"C:\\t\\3.bmp", L"C:\\t\\7.bmp"});
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"To", L""},
        {L"Subject", L"https://site"},
        {L"Body", L""},
        {L"Attachment0", L"C:\\t\\0.bmp"},
        {L"Attachment1", L"C:\\t\\3.bmp"},
        {L"Attachment2", L"C:\\t\\7.bmp"},
    };
    // ASSERT rather than EXPECT stops the test before the loop can index past the end of a shorter
    // list.
    ASSERT_EQ(fields.Items().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fields.Items()[i].name, expected[i].first) << i;
        EXPECT_EQ(fields.Items()[i].value, expected[i].second) << i;
    }
    EXPECT_EQ(MailAttachments(fields), (std::vector<std::wstring>{L"C:\\t\\0.bmp", L"C:\\t\\3.bmp", L"C:\\t\\7.bmp"}));
}

// Twelve paths reach two-digit numbers, so this checks that 10 is written as Attachment10 and that
// every attachment up to Attachment11 is still found.
TEST(MailFields, AttachmentKeysAreDecimalWithoutLeadingZeros) {
    EXPECT_EQ(AttachmentKey(0), L"Attachment0");
    EXPECT_EQ(AttachmentKey(10), L"Attachment10");
    const std::vector<std::wstring> paths(12, L"x.bmp");
    const MailFields fields = MakeMailFields(L"s", paths);
    EXPECT_EQ(fields.Items().back().name, L"Attachment11");
    EXPECT_EQ(MailAttachments(fields).size(), 12u);
}

// With no paths the list holds only To, Subject and Body, so Extra becomes the fourth item. Set on
// Subject must keep it at index 1 rather than append a second entry, and Value of an absent name
// gives an empty string.
TEST(MailFields, SetReplacesAnExistingValueInPlace) {
    MailFields fields = MakeMailFields(L"s", {});
    fields.Set(L"Subject", L"other");
    fields.Set(L"Extra", L"e");
    ASSERT_EQ(fields.Items().size(), 4u);
    EXPECT_EQ(fields.Items()[1].name, L"Subject");
    EXPECT_EQ(fields.Value(L"Subject"), L"other");
    EXPECT_EQ(fields.Items()[3].name, L"Extra");
    EXPECT_TRUE(fields.Has(L"To"));
    EXPECT_FALSE(fields.Has(L"Attachment0"));
    EXPECT_EQ(fields.Value(L"Missing"), L"");
    EXPECT_TRUE(MailAttachments(fields).empty());
}

// MailAttachments looks up Attachment0, Attachment1 and so on by exact name and stops at the first
// number that is absent or empty. Entries after a gap are ignored, wherever they stand in the
// list.
TEST(MailFields, AttachmentsEndAtTheFirstMissingOrEmptyNumber) {
    struct Case {
        std::vector<std::pair<std::wstring, std::wstring>> set;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {{{L"Attachment0", L"a"}, {L"Attachment2", L"c"}}, {L"a"}},                         // gap at 1
        {{{L"Attachment1", L"b"}}, {}},                                                     // no 0
        {{{L"Attachment0", L"a"}, {L"Attachment1", L""}, {L"Attachment2", L"c"}}, {L"a"}},  // empty 1
        {{{L"Attachment0", L""}, {L"Attachment1", L"b"}}, {}},
        {{{L"Attachment1", L"b"}, {L"Attachment0", L"a"}}, {L"a", L"b"}},  // list order is irrelevant
        {{{L"Attachment01", L"x"}, {L"Attachment0", L"a"}}, {L"a"}},       // "01" is not 1
        {{{L"attachment0", L"a"}}, {}},                                    // names match exactly
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each case starts from a default MailFields and sets only its own names.
        MailFields fields;
        for (const auto& [name, value] : cases[i].set) fields.Set(name, value);
        EXPECT_EQ(MailAttachments(fields), cases[i].expected) << "case " << i;
    }
}

// FileNamePart keeps what follows the last slash or backslash, whichever kind it is; a path that
// ends in a separator gives an empty name.
TEST(MailFields, FileNamePartDropsTheFolders) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\path with space\\0.bmp", L"0.bmp"},
        {L"C:\\a.b\\shot", L"shot"},
        {L"C:/x/y.png", L"y.png"},
        {L"mixed/x\\z.gif", L"z.gif"},
        {L"plain.jpg", L"plain.jpg"},
        {L"C:\\folder\\", L""},
        {L"", L""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(FileNamePart(path), expected);
}

// PrintDestination puts the picture at the printer's top-left and scales each axis by printer over
// screen resolution, multiplying before dividing and truncating: 960 * 600 / 96 = 6000, while 540
// * 300 / 96 = 1687.5 gives 1687. A zero screen resolution gives zero on that axis, and 100000 *
// 2400 needs more than 32 bits in the product.
TEST(PrintDestination, KeepsThePhysicalSizeAtTheTopLeft) {
    struct Case {
        int w, h, screenX, screenY, printerX, printerY;
        PrintRect expected;
    };
    const Case cases[] = {
        {960, 540, 96, 96, 600, 600, {0, 0, 6000, 3375}},  // product first: not 960 * (600/96)
        {960, 540, 96, 96, 300, 300, {0, 0, 3000, 1687}},  // 1687.5 truncated
        {960, 540, 96, 96, 300, 600, {0, 0, 3000, 3375}},  // axes scale on their own
        {960, 540, 120, 96, 600, 600, {0, 0, 4800, 3375}},
        {1, 1, 96, 96, 95, 95, {0, 0, 0, 0}},                            // 95/96 truncated to nothing
        {7, 3, 96, 96, 100, 100, {0, 0, 7, 3}},                          // 700/96 = 7.29, 300/96 = 3.125
        {100000, 100000, 96, 96, 2400, 2400, {0, 0, 2500000, 2500000}},  // product beyond 32 bits
        {960, 540, 0, 96, 600, 600, {0, 0, 0, 3375}},                    // no screen resolution on an axis
    };
    // Only right and bottom carry the inputs in their messages, since left and top are 0 in every
    // row of this table.
    for (const auto& c : cases) {
        const PrintRect r = PrintDestination(c.w, c.h, c.screenX, c.screenY, c.printerX, c.printerY);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right) << c.w << "x" << c.h << " " << c.screenX << "->" << c.printerX;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.w << "x" << c.h << " " << c.screenY << "->" << c.printerY;
    }
}

}  // namespace
}  // namespace hsc
