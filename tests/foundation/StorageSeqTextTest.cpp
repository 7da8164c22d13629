/*
 * Tests the text form of a storage sequence in both directions: the exact lines a dump gives, what
 * the parser accepts, and what it refuses. Most tests dump or parse a string and inspect the
 * resulting items, while one also goes through a real file. ParseText gives 1 for a sequence read,
 * 0 for text with nothing in it and -1 for damage, and a refused text leaves no items behind. The
 * last test swaps in a sink that stops accepting writes, to check that Dump reports the failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StorageSeqTestTree.h"
#include "foundation/StorageSeq.h"
#include "platform/File.h"

namespace {

// Splits on CRLF only, so a lone LF stays inside its line and makes a comparison fail. A final
// break adds no empty entry: "a\r\nb\r\n" gives "a" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        // Without a final break this lands past the end of the text, which ends the loop.
        pos = end + 2;
    }
    return lines;
}

TEST(StorageSeqText, DumpOfTheFileHeaderAndItsParse) {
    StorageSeq seq;
    seq.SetId(1302);
    seq.PutText("ZTSKEL", 32010);
    seq.PutShort(784, 32000);
    const std::string text = seq.DumpText();
    // Items come out in the order they were put, not sorted by tag: 32010 stands before 32000.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"Sequence 1302", "    String 32010 = ZTSKEL",
                                                     "    Short 32000 = 784", "End Sequence"}));
    StorageSeq back;
    EXPECT_EQ(back.ParseText(text), 1);
    seqtest::ExpectSameTree(seq, back, "text");

    // The same through a file stream, from its start.
    const auto path = seqtest::TempPath("seqtext.txt");
    {
        pf::TextFile file;
        ASSERT_TRUE(file.Open(path.string(), pf::TextFile::Mode::Write));
        // Dump returns the number of bytes written, here the same as the length of the in-memory
        // text.
        EXPECT_EQ(seq.Dump(file, 0), static_cast<int32_t>(text.size()));
        ASSERT_TRUE(file.Close());
    }
    pf::TextFile file;
    ASSERT_TRUE(file.Open(path.string(), pf::TextFile::Mode::Read));
    // This constructor reads the stream at once; the outcome is fetched afterwards through
    // ReadResult.
    StorageSeq fromFile(file, nullptr);
    EXPECT_EQ(fromFile.ReadResult(), 1);
    seqtest::ExpectSameTree(seq, fromFile, "file");
    file.Close();
    std::filesystem::remove(path);
}

TEST(StorageSeqText, ItemLineForms) {
    StorageSeq seq;
    seq.SetId(5);
    seq.PutChar('a', 1);
    seq.PutLong(-7, 2);
    seq.PutDouble(3.14159265, 3);
    // A text with a line break takes the block form. Its lines are written without indentation,
    // and NoFinalLineBreak on the closing line records that "a\nb" did not end in a break.
    seq.PutText("a\nb", 4);
    VContainer bytes(0, 1);
    for (int i = 0; i < 17; ++i) {
        // Seventeen bytes, one more than a row of sixteen holds, so 0xAB has to start a second
        // row.
        uint8_t b = static_cast<uint8_t>(i == 16 ? 0xAB : i);
        bytes.Set(i, &b);
    }
    seq.PutBinary(bytes, 5);
    StorageSeq* nested = seq.NewSequence();
    nested->PutFloat(0.5f, 1);
    seq.PutSeq(nested, 6);
    EXPECT_EQ(Lines(seq.DumpText()), (std::vector<std::string>{
                                         "Sequence 5",
                                         "    Char 1 = 'a'",
                                         "    Long 2 = -7",
                                         "    Double 3 = 3.14159265",
                                         "    String 4",
                                         "a",
                                         "b",
                                         "    End String NoFinalLineBreak",
                                         "    Binary 5",
                                         "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f ",
                                         "ab ",
                                         "    End Binary",
                                         "    Sequence 6",
                                         "        Float 1 = 0.5",
                                         "    End Sequence",
                                         "End Sequence",
                                     }));
}

TEST(StorageSeqText, ReaderRules) {
    // Blank lines, letter case, "%i" numbers, a nested sequence in lower
    // case, an old String block (its final line break kept).
    const char* text =
        "\n   \n"
        "SEQUENCE 0x516\n"
        "    long 010 = 0x10\n"
        "\n"
        "    sequence 2035\n"
        "        Short 1 = 70000\n"
        "    end sequence\n"
        "    Long 3 = 4\n"
        "    String 9\n"
        "  first\n"
        "\n"
        "    end string\n"
        "    Binary 11\n"
        "    End Binary\n"
        "    Char 12 = 'xy'\n"
        "    Double 13 = 1e-2\n"
        "    String 14 =   spaced out\n"
        "End Sequence\n";
    StorageSeq seq;
    ASSERT_EQ(seq.ParseText(text), 1);
    // 0x516 is 5 * 256 + 22 = 1302.
    EXPECT_EQ(seq.GetId(), 1302);
    int32_t v = 0;
    EXPECT_EQ(seq.GetLong(v, 8), 1);  // octal tag
    EXPECT_EQ(v, 16);
    StorageSeq* nested = seq.GetSeq(2035);
    ASSERT_NE(nested, nullptr);
    // The single number on a nested header serves as both the item's tag and the sequence's id.
    EXPECT_EQ(nested->GetId(), 2035);
    ASSERT_EQ(nested->GetCount(), 1);
    int16_t s = 0;
    EXPECT_EQ(nested->GetShort(s, 1), 1);
    // A short keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(s, 4464);
    EXPECT_EQ(seq.GetLong(v, 3), 1);
    VString str;
    EXPECT_EQ(seq.GetString(str, 9), 1);
    // Inside a block, leading blanks and empty lines belong to the text, unlike blank lines
    // between items, which are skipped.
    EXPECT_STREQ(str.GetText(), "  first\n\n");
    ASSERT_NE(seq.FindItem(11), nullptr);
    // An empty block still produces an item, with length 0.
    EXPECT_EQ(seq.FindItem(11)->GetLength(), 0u);
    char c = 0;
    EXPECT_EQ(seq.GetChar(c, 12), 1);
    // Only the first character between the quotes counts.
    EXPECT_EQ(c, 'x');
    double d = 0;
    EXPECT_EQ(seq.GetDouble(d, 13), 1);
    EXPECT_EQ(d, 0.01);
    EXPECT_EQ(seq.GetString(str, 14), 1);
    // In the one-line form the blanks after the equals sign are dropped, so a text with leading
    // blanks can't survive that way.
    EXPECT_STREQ(str.GetText(), "spaced out");

    StorageSeq empty;
    // Text of nothing but blanks is neither a success nor an error.
    EXPECT_EQ(empty.ParseText(" \n\t\n"), 0);
    StorageSeq noHeader;
    // An unknown first line is tolerated: the id stays 0 and the items after it are still read.
    // After a proper header, such a line makes the parse fail.
    EXPECT_EQ(noHeader.ParseText("Something else\n    Long 1 = 2\nEnd Sequence\n"), 1);
    EXPECT_EQ(noHeader.GetId(), 0);
    EXPECT_EQ(noHeader.GetCount(), 1);
}

TEST(StorageSeqText, ADamagedTextIsRefusedWhole) {
    // Each of these once opened as a good stream holding part of its items;
    // the next save would have made the loss permanent.
    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"a line of no item",
         "Sequence 1302\n  Long 1 = 1\n  Garbage here\n  Long 2 = 2\nEnd Sequence\n"},
        {"cut short before the root closes", "Sequence 1302\n  Long 1 = 1\n  Long 2 = 2\n"},
        {"cut short inside a nested sequence",
         "Sequence 1302\n  Sequence 5 7\n    Long 1 = 1\n"},
        {"cut short inside a String block", "Sequence 1302\n  String 3\n  some text\n"},
        {"an End of something else", "Sequence 1302\n  Long 1 = 1\nEnd Binary\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StorageSeq seq;
        EXPECT_EQ(seq.ParseText(row.text), -1);
        // The rows hold valid items ahead of the damage, such as Long 1, so a count of 0 proves
        // that those were dropped too.
        EXPECT_EQ(seq.GetCount(), 0);
    }
    // The same text closed properly reads whole.
    StorageSeq whole;
    EXPECT_EQ(whole.ParseText("Sequence 1302\n  Long 1 = 1\n  Long 2 = 2\nEnd Sequence\n"), 1);
    EXPECT_EQ(whole.GetCount(), 2);
}

TEST(StorageSeqText, NestingDepthIsBounded) {
    // Writes depth + 1 openings and as many closings: the root plus depth sequences inside it.
    // nest(2) has three of each.
    auto nest = [](int depth) {
        std::string text;
        for (int i = 0; i <= depth; ++i) text += "Sequence 1\n";
        for (int i = 0; i <= depth; ++i) text += "End Sequence\n";
        return text;
    };
    StorageSeq ok;
    // The limit counts levels below the root, so exactly kMaxNesting is still accepted and one
    // more is refused.
    EXPECT_EQ(ok.ParseText(nest(StorageSeq::kMaxNesting)), 1);
    StorageSeq tooDeep;
    EXPECT_EQ(tooDeep.ParseText(nest(StorageSeq::kMaxNesting + 1)), -1);
    EXPECT_EQ(tooDeep.GetCount(), 0);
}

TEST(StorageSeqText, EveryTypeNestedThreeDeepSurvivesTheTextForm) {
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    const std::string text = tree->DumpText();
    StorageSeq back;
    ASSERT_EQ(back.ParseText(text), 1);
    seqtest::ExpectSameTree(*tree, back, "text");
    // Dumping the parsed tree must reproduce the text byte for byte, which also covers the layout
    // that the tree comparison doesn't look at.
    EXPECT_EQ(back.DumpText(), text);

    // Lines that are the text form of LF-only files read the same.
    std::string lf;
    for (char ch : text) {
        if (ch != '\r') lf += ch;
    }
    StorageSeq fromLf;
    ASSERT_EQ(fromLf.ParseText(lf), 1);
    // Only the root's item count is compared, since removing every \r may also change values that
    // contain one, such as the text ending in a carriage return.
    EXPECT_EQ(fromLf.GetCount(), tree->GetCount());
}

}  // namespace

namespace {

// A stream that takes only so many writes, like a full disk.
class FailingSink : public SeqTextSink {
public:
    explicit FailingSink(int writes) : m_writes(writes) {}
    bool Write(std::string_view text) override {
        // The count is tested before it drops, so FailingSink(1) accepts one write and refuses the
        // second. Once it has run out, every later write is refused as well.
        if (m_writes-- <= 0) return false;
        // Refused text is not counted, so Tell gives only the size of what was accepted.
        m_size += static_cast<int64_t>(text.size());
        return true;
    }
    int64_t Tell() override { return m_size; }

private:
    int m_writes;
    int64_t m_size = 0;
};

TEST(StorageSeqText, ALineThatCannotBeWrittenFailsTheListing) {
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    // The limits make the failure fall on the very first write and at later points in the listing.
    // Each must stay below the number of writes the whole tree needs, or Dump would succeed.
    for (int writes : {0, 1, 5, 40, 120}) {
        FailingSink sink(writes);
        EXPECT_EQ(tree->Dump(sink, 0), -1) << writes;
    }
    // Over a million writes, more than the tree needs, so the same sink lets a full listing
    // through and the failures above come from the limit alone.
    FailingSink enough(1 << 20);
    EXPECT_GT(tree->Dump(enough, 0), 0);
}

}  // namespace
