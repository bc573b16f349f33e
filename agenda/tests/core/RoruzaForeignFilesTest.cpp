// Agenda files that other ZIP tools made: each is loaded, edited, saved, loaded again and then
// tested by Info-ZIP's own `unzip -t`. The archives are made in the test by the tools themselves
// (zip, 7z and Python's zipfile, which scripts/install-deps installs).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "TestFiles.h"
#include "agenda/core/RoruzaBuffer.h"
#include "agenda/core/RoruzaStorage.h"
#include "archive/core/Archive.h"
#include "common/AsciiCase.h"

namespace agenda {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

Moment moment(int y, int mo, int d, int h = 0, int mi = 0) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, 0));
}

const Moment kToday = moment(2026, 12, 7);

RoruzaDocument madeElsewhere() {
    RoruzaDocument doc;
    doc.legend[4] = {"Urgente", 3};
    doc.add({moment(2027, 1, 3, 9, 30), "Reunião no banco", 8});
    doc.add({moment(2027, 3, 15, 8, 0), "Aniversário da Ana |1980|", 6});
    return doc;
}

// Python's zipfile, with an output that cannot seek where the case wants data descriptors.
const char* const kPythonPrelude = R"(
import io, sys, zipfile
buffer = open("AgendaBuffer.txt", "rb").read()
class Pipe(io.RawIOBase):
    def __init__(self): self.data = bytearray()
    def writable(self): return True
    def write(self, b): self.data += b; return len(b)
)";

struct ForeignFile {
    const char* name;
    const char* command;           // run in a folder holding AgendaBuffer.txt, notas.txt, pics/lua.bmp
    std::vector<std::string> others;  // the entries besides the buffer, which every save keeps
    bool descriptor = false;          // the tool put the buffer's sizes in a data descriptor
};

void PrintTo(const ForeignFile& c, std::ostream* os) { *os << c.name; }

std::vector<ForeignFile> foreignFiles() {
    return {
        {"infozip", "zip -q -9 x.za AgendaBuffer.txt", {}},
        // Written to a pipe: flag bit 3, sizes in a data descriptor after the data.
        {"infozipThroughAPipe", "zip -q - AgendaBuffer.txt notas.txt | cat > x.za", {"notas.txt"}, true},
        {"infozipStored", "zip -q -0 x.za notas.txt AgendaBuffer.txt", {"notas.txt"}},
        {"infozipBufferInAFolder", "mkdir d && cp AgendaBuffer.txt d/ && zip -q x.za d/AgendaBuffer.txt pics/lua.bmp",
         {"pics/lua.bmp"}},
        {"sevenzip", "7z a -tzip -mx=9 x.za AgendaBuffer.txt notas.txt pics > /dev/null",
         {"notas.txt", "pics/", "pics/lua.bmp"}},
        {"sevenzipThroughAPipe", "7z a -tzip -siAgendaBuffer.txt -so u.zip < AgendaBuffer.txt 2>/dev/null | cat > x.za", {}, true},
        {"pythonStored",
         "python3 -c \"$PRELUDE\nz = zipfile.ZipFile('x.za', 'w', zipfile.ZIP_STORED)\n"
         "z.writestr('AgendaBuffer.txt', buffer)\nz.close()\"",
         {}},
        {"pythonStreamed",
         "python3 -c \"$PRELUDE\np = Pipe()\nz = zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED)\n"
         "z.writestr('leia-me.txt', b'ola')\nz.writestr('AgendaBuffer.txt', buffer)\nz.close()\n"
         "open('x.za', 'wb').write(bytes(p.data))\"",
         {"leia-me.txt"}, true},
        {"pythonZip64",
         "python3 -c \"$PRELUDE\nz = zipfile.ZipFile('x.za', 'w', zipfile.ZIP_DEFLATED)\n"
         "f = z.open('AgendaBuffer.txt', 'w', force_zip64=True)\nf.write(buffer)\nf.close()\nz.close()\"",
         {}},
        {"pythonBufferInAFolder",
         "python3 -c \"$PRELUDE\nz = zipfile.ZipFile('x.za', 'w', zipfile.ZIP_DEFLATED)\n"
         "z.writestr('dir/AgendaBuffer.txt', buffer)\nz.close()\"",
         {}},
        {"pythonExtraEntries",
         "python3 -c \"$PRELUDE\nz = zipfile.ZipFile('x.za', 'w', zipfile.ZIP_DEFLATED)\n"
         "z.writestr('pics/', b'')\nz.write('pics/lua.bmp')\nz.writestr('AgendaBuffer.txt', buffer)\n"
         "z.write('notas.txt')\nz.comment = b'feito em python'\nz.close()\"",
         {"pics/", "pics/lua.bmp", "notas.txt"}},
    };
}

class ForeignFiles : public testing::TestWithParam<ForeignFile> {
protected:
    TempDir dir;

    int run(const std::string& command) {
        const std::string line = "cd '" + dir.path().string() + "' && " + command;
        return std::system(line.c_str());
    }

    std::vector<std::string> entryNames() {
        std::vector<std::string> names;
        for (const archive::ZipEntry& e : archive::List(dir / "x.za")) names.push_back(e.name);
        return names;
    }
};

TEST_P(ForeignFiles, loadEditSaveReloadAndTestWithUnzip) {
    const ForeignFile& c = GetParam();
    writeFile(dir / "AgendaBuffer.txt", writeBuffer(madeElsewhere(), kToday));
    writeFile(dir / "notas.txt", std::string(1000, 'n'));
    fs::create_directories(dir / "pics");
    writeFile(dir / "pics/lua.bmp", "BM fingindo ser uma imagem");
    ::setenv("PRELUDE", kPythonPrelude, 1);
    ASSERT_EQ(run(c.command), 0) << "the tool failed: " << c.command;
    fs::remove(dir / "AgendaBuffer.txt");  // what is read must come from the archive
    for (const archive::ZipEntry& e : archive::List(dir / "x.za")) {
        if (e.bareName() == kBufferFileName) {
            EXPECT_EQ((e.flags & 8) != 0, c.descriptor) << "not the layout meant";
        }
    }
    ASSERT_EQ(run("unzip -tq x.za > /dev/null"), 0) << "unzip refuses the tool's own archive";

    RoruzaDocument doc;
    doc.fileName = "x.za";
    const auto loaded = loadAgenda(doc, dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    ASSERT_TRUE(loaded->bufferFound);
    EXPECT_EQ(doc.activities, madeElsewhere().activities);
    EXPECT_EQ(doc.legend[4], (LegendEntry{"Urgente ", 3}));

    doc.add({moment(2027, 2, 1, 14, 0), "Editada depois", 11});
    ASSERT_TRUE(saveAgenda(doc, dir.path(), kToday).ok());
    EXPECT_EQ(run("unzip -tq x.za > /dev/null"), 0) << "unzip refuses the saved archive";

    // The save leaves one buffer entry, the one a load reads, and every other entry.
    std::vector<std::string> expected = c.others;
    expected.push_back(kBufferFileName);
    std::vector<std::string> names = entryNames();
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);

    RoruzaDocument back;
    back.fileName = "x.za";
    (void)loadAgenda(back, dir.path());
    ASSERT_EQ(back.count(), 3u);
    EXPECT_EQ(back.activities[1], (Activity{moment(2027, 2, 1, 14, 0), "Editada depois", 11}));
    EXPECT_EQ(back.activities[2].Texto, "Aniversário da Ana |1980|");
    if (std::find(c.others.begin(), c.others.end(), "pics/lua.bmp") != c.others.end()) {
        fs::create_directories(dir / "out");
        archive::Extract(dir / "x.za", dir / "out", {"lua.bmp"});
        EXPECT_EQ(readFile(dir / "out/lua.bmp"), "BM fingindo ser uma imagem");
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ForeignFiles, testing::ValuesIn(foreignFiles()),
                         [](const testing::TestParamInfo<ForeignFile>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace agenda
