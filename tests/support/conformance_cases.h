#pragma once

// The cases of tests/conformance/opened_files.txt: files opened as lists, and what every face
// says of them. The core's, the window's and the page's tests read the same file.

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ept {

struct TConformanceCase {
  std::string file;                    // the file's name, as the user gives it
  std::string bytes;                   // what it holds
  std::optional<std::string> editTop;  // a line typed above the first before the build
  std::vector<std::string> notices;    // what the user is told of a file opened all the same
  std::vector<std::string> says;       // what the user reads
};

namespace conformance_detail {

inline std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < text.size() + 1) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// `text` (bytes of Latin-1) in the form `form`.
inline std::string Encode(const std::string& form, const std::string& text) {
  if (form == "latin1") return text;
  if (form == "utf8-bom") {
    std::string out = "\xEF\xBB\xBF";
    for (const char c : text) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        out += c;
      } else {
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    return out;
  }
  std::string out = form == "utf16le-bom" ? "\xFF\xFE" : "";
  if (form != "utf16le" && form != "utf16le-bom") {
    throw std::runtime_error("unknown form of bytes: " + form);
  }
  for (const char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace conformance_detail

/// The cases of the file `path`. Throws std::runtime_error for a file that cannot be read or a
/// line it does not know.
inline std::vector<TConformanceCase> ReadConformanceCases(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<TConformanceCase> cases;
  std::string lastBytes;  // what the last "bytes" line added, which "repeat" repeats
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "case") {
      cases.push_back({rest, "", std::nullopt, {}, {}});
      lastBytes.clear();
      continue;
    }
    if (cases.empty()) throw std::runtime_error(path + ": " + word + " before the first case");
    TConformanceCase& c = cases.back();
    if (word == "bytes") {
      const size_t at = rest.find(' ');
      lastBytes = conformance_detail::Encode(
          rest.substr(0, at),
          conformance_detail::Unescape(at == std::string::npos ? "" : rest.substr(at + 1)));
      c.bytes += lastBytes;
    } else if (word == "repeat") {
      for (int n = std::stoi(rest); n > 1; --n) c.bytes += lastBytes;
    } else if (word == "edit" && rest.rfind("top ", 0) == 0) {
      c.editTop = conformance_detail::Unescape(rest.substr(4));
    } else if (word == "notice") {
      c.notices.push_back(rest);
    } else if (word == "says") {
      c.says.push_back(rest);
    } else {
      throw std::runtime_error(path + ": unknown line: " + line);
    }
  }
  return cases;
}

}  // namespace ept
