// The parts of the harness that are the same on every system: scratch folders, files and the
// reference listing. Running the program is in harness_posix.cpp and harness_win32.cpp.
#include "harness.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "plain_listing.h"

namespace testing_support {

ScratchFolder::ScratchFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
    const std::filesystem::path made = base / ("vornel-test-" + std::to_string(pick()));
    if (std::filesystem::create_directory(made, error)) path_ = made.string();
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Folders made read-only by a test still go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
}

std::optional<std::string> ScratchFolder::read(const std::string& name) const {
  // Only a regular file is read: a link to a device or a folder counts as no file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file(name), error))) {
    return std::nullopt;
  }
  std::ifstream in(file(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void makeSubfolder(const ScratchFolder& folder, const std::string& subfolder) {
  const std::u8string name(subfolder.begin(), subfolder.end());
  std::filesystem::create_directory(std::filesystem::path(folder.path()) / name);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string firstLine(const ScratchFolder& folder) {
  // The longest count line and its line end fit; the listing after it is not read.
  char head[32] = {};
  std::ifstream in(folder.file("vornel.out"), std::ios::binary);
  in.read(head, sizeof head);
  const std::string text(head, static_cast<size_t>(in.gcount()));
  const size_t end = text.find("\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

std::string inFolder(const std::string& text, const std::string& folder) {
  std::string result = text;
  const std::string mark = "{folder}";
  for (size_t at = result.find(mark); at != std::string::npos; at = result.find(mark, at)) {
    result.replace(at, mark.size(), folder);
    at += folder.size();
  }
  return result;
}

const std::string& referenceListing(int n) {
  static std::map<int, std::string> cache;
  auto found = cache.find(n);
  if (found == cache.end()) found = cache.emplace(n, reference::plainListingText(n)).first;
  return found->second;
}

}  // namespace testing_support
