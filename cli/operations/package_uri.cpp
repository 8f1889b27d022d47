// A relative path is the usual slip: it means something on this machine and nothing to the management module.
#include "cli/operations/package_uri.h"

#include <algorithm>
#include <cctype>

#include "cli/failure.h"
#include "cli/masking.h"
#include "cli/text.h"

namespace Orvane::cli {
namespace {

constexpr std::size_t kLongest = 4096;

[[noreturn]] void Refuse(const std::string& sentence) { throw Failure(ExitStatus::kUsage, kNoLibraryCode, sentence); }

bool HasScheme(const std::string& uri) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string::npos || colon + 1 == uri.size()) return false;
  const auto legal = [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.'; };
  return colon > 0 && std::isalpha(static_cast<unsigned char>(uri[0])) != 0 &&
         std::all_of(uri.begin(), uri.begin() + static_cast<std::ptrdiff_t>(colon), legal);
}

// Without "://" nobody can tell what is a user, a password or a path, so nothing of it could be masked.
bool MayHideCredentials(const std::string& uri) {
  const std::size_t at = uri.rfind('@');
  if (at == std::string::npos || uri.find("://") != std::string::npos) return false;
  const std::size_t colon = uri.find(':');
  if (colon == std::string::npos || colon > at) return false;
  const bool isPath = uri.compare(colon + 1, 1, "/") == 0;
  return !isPath || uri.substr(colon + 1, at - colon - 1).find(':') != std::string::npos;
}

}  // namespace

void RequirePackageUri(const std::string& uri) {
  if (uri.empty()) Refuse("--package: the URI is empty");
  if (uri.size() > kLongest) {
    Refuse("--package: the URI has " + std::to_string(uri.size()) + " bytes; at most " + std::to_string(kLongest) +
           " are taken");
  }
  // Credentials are masked up to where a URI ends; these characters cannot stand in one.
  const auto odd = [](unsigned char c) { return c <= ' ' || c == 0x7F || c == '"' || c == '<' || c == '>'; };
  if (std::any_of(uri.begin(), uri.end(), odd)) {
    Refuse(
        "--package: the URI holds a blank, a quote, an angle bracket or a control character; write it as %20 or the "
        "like");
  }
  if (MayHideCredentials(uri)) {
    Refuse("--package: credentials have to stand as in https://user:password@server/package");
  }
  if (!HasScheme(uri)) {
    Refuse("--package: \"" + Neutralise(MaskCredentials(uri)) +
           "\" is no URI; it has to begin with a scheme, such as https://server/package");
  }
}

}  // namespace Orvane::cli
