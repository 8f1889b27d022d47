// Keeps credentials that stand in a URI off the screen, out of the log and out of the journal.
#pragma once

#include <string>
#include <string_view>

namespace Orvane::cli {

/// @p text with "***" in place of the user information of every URI in it ("ftp://user:secret@host/" becomes
/// "ftp://***@host/") and of the values of query parameters that are named like a secret (token, password, signature,
/// key, ...). Everything else stays as it is.
std::string MaskCredentials(std::string_view text);

}  // namespace Orvane::cli
