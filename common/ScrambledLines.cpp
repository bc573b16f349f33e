#include "common/ScrambledLines.h"

namespace common {

namespace {

// Adds `delta` to every byte, modulo 256, and reverses the order.
std::string shiftReversed(std::string_view in, unsigned delta) {
    std::string out(in.size(), '\0');
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto byte = static_cast<unsigned char>(in[in.size() - 1 - i]);
        out[i] = static_cast<char>(static_cast<unsigned char>(byte + delta));
    }
    return out;
}

}  // namespace

std::string scrambleLine(std::string_view plain) {
    return shiftReversed(plain, static_cast<unsigned>(plain.size() % 256));
}

std::string unscrambleLine(std::string_view stored) {
    return shiftReversed(stored, static_cast<unsigned>((256 - stored.size() % 256) % 256));
}

Result<std::vector<std::string>> unscrambleLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find("\r\n");
        const std::string_view stored = bytes.substr(0, end);
        if (stored.size() > kMaxScrambledLine)
            return Error{"(a linha " + std::to_string(lines.size() + 1) + " tem " +
                         std::to_string(stored.size()) + " caracteres; o máximo é " +
                         std::to_string(kMaxScrambledLine) + ")"};
        lines.push_back(unscrambleLine(stored));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 2);
    }
    return lines;
}

std::string scrambleLines(const std::vector<std::string>& plain) {
    std::string out;
    for (const std::string& line : plain) {
        out += scrambleLine(line);
        out += "\r\n";
    }
    return out;
}

std::filesystem::path convertedFilePath(const std::filesystem::path& input, std::string_view extension) {
    std::string name = input.filename().string();
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    name += '.';
    name += extension;
    return input.parent_path() / name;
}

}  // namespace common
