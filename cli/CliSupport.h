#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agenda/core/AmaImport.h"
#include "agenda/core/RoruzaStorage.h"
#include "storage/core/FileLock.h"
#include "common/Moment.h"

namespace cli {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The words after the subcommand: positional arguments and options.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // --from, --to, --prioridade
    bool json = false;
    bool passwordStdin = false;
    bool help = false;
};

// Splits `words`; options that take a value are listed in `valued`, flags in `flags`.
// An unknown option or a missing value is an error (the text to print).
std::optional<std::string> parseArguments(const std::vector<std::string>& words,
                                          const std::vector<std::string_view>& valued,
                                          const std::vector<std::string_view>& flags, Arguments& out);

// "almanaquia: " + message on standard error; returns `status`.
int fail(const std::string& message, int status = kFailed);
// A wrong use: the message and where to read the help.
int usage(const std::string& message, const std::string& helpCommand);

// A file named on the command line. The installed launcher starts the program in its own
// working directory and passes the caller's directory in ALMANAQUIA_CWD; relative names are
// taken from there.
std::filesystem::path argumentPath(const std::string& name);

// dd/mm/yyyy of an option, or an error text.
std::optional<common::Moment> parseDateOption(const Arguments& args, const char* option, std::string* error);

// The local wall clock and today's date.
common::Moment localNow();

// A private directory for the transient buffers of loads and saves, readable by the user
// alone and removed at the end; the program's working directory and its buffers are never
// touched, so a window running beside the command line is safe. A buffer holds the password
// in the clear, so the folder goes at every ending that can be caught (SIGTERM, SIGINT,
// SIGHUP, SIGQUIT, a closed pipe); those left by a kill that cannot be (SIGKILL, a power loss)
// are removed by the next command: the user's own, named as ours, and no longer held by their
// process (each holds a lock on its folder while it runs). One at a time per process.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;  // the folder, open and locked while we use it
};

// Removes the scratch folders that earlier commands of this user left in `tempDir` (see
// ScratchDir); returns how many.
int removeStaleScratchDirs(const std::filesystem::path& tempDir);

// The lock of a file that a command changes, held from before its load to after its save, so
// that a second command (or a window's save) on the same file waits for the first instead of
// one of the two changes being lost. Links are followed to the file they name. Nothing when
// the lock was had; else the message, already printed, and the command ends with kFailed.
std::optional<storage::FileLock> lockForChange(const std::filesystem::path& file);

// The password of a protected file: one line of standard input with --password-stdin, else
// typed on the terminal without echo, taken as the windows' password field takes it (letters
// in capitals, at most 10 characters). Nothing when neither is possible (the error says why).
std::optional<std::string> askPassword(const Arguments& args, const std::string& fileName, std::string* error);

// What a load of an agenda or a catalog found, turned into the command's outcome: kOk, or the
// error printed. `what` names the kind of file ("uma agenda"); `extractMessage` is the text of
// a failed extraction; a protected file asks for its password and compares it.
template <typename Load, typename Document>
int finishLoad(const std::filesystem::path& file, const common::Result<Load>& loaded,
               std::vector<int> Load::*oddLines, const char* extractMessage, const char* what, bool mayBeNew,
               const Arguments& args, const Document& doc) {
    const std::string name = file.string();
    if (!loaded) {
        const common::Error& e = loaded.error();
        switch (e.code) {
        case common::ErrorCode::ArchiveUnreadable: return fail(name + ": " + e.message);
        case common::ErrorCode::ExtractFailed: return fail(name + ": " + extractMessage + " " + e.message);
        case common::ErrorCode::InvalidFormat: return fail(name + ": " + agenda::kInvalidFormatMessage);
        default: return fail(e.message);
        }
    }
    if (!loaded->fileExists) return mayBeNew ? kOk : fail(name + ": arquivo não encontrado");
    if (!loaded->bufferFound) return fail(name + ": o arquivo não contém " + what);
    if (const std::string note = agenda::skippedLinesMessage((*loaded).*oddLines); !note.empty())
        fail(name + ": " + note);  // a note only: the listing goes on
    if (!loaded->needsPassword()) return kOk;
    std::string error;
    const auto typed = askPassword(args, name, &error);
    if (!typed) return fail(error);
    if (!passwordMatches(doc, *typed)) return fail(agenda::wrongPasswordMessage(name));
    return kOk;
}

// The end of a conversion of an older file: "Arquivo gerado: ..." or the error.
int conversionResult(const common::Result<std::filesystem::path>& r, const std::filesystem::path& input);

// JSON string literal.
std::string jsonText(std::string_view utf8);

}  // namespace cli
