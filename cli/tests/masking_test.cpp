// Credentials in URIs.
#include "cli/masking.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvane::cli {
namespace {

struct Masked {
  const char* text;
  const char* masked;
};

void PrintTo(const Masked& masked, std::ostream* out) { *out << masked.text; }

class MaskCredentialsOf : public ::testing::TestWithParam<Masked> {};

TEST_P(MaskCredentialsOf, HidesWhatIsSecretAndNothingElse) {
  EXPECT_EQ(MaskCredentials(GetParam().text), GetParam().masked);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MaskCredentialsOf,
    ::testing::Values(
        Masked{"", ""}, Masked{"no URI at all", "no URI at all"}, Masked{"https://host/pkg", "https://host/pkg"},
        Masked{"https://user:secret@host/pkg", "https://***@host/pkg"},
        Masked{"sftp://user@host:22/pkg", "sftp://***@host:22/pkg"},
        Masked{"ftp://user:p@ss@host/pkg", "ftp://***@host/pkg"},
        Masked{"ftp://user:p/ss@host/pkg", "ftp://***@host/pkg"},
        Masked{"ftp://user:p?ss#x@host/pkg", "ftp://***@host/pkg"},
        Masked{"ftp://user:/ss@host/pkg", "ftp://***@host/pkg"},
        Masked{"ftp://domain/user:secret@host/pkg", "ftp://***@host/pkg"},
        Masked{"ftp://user:p%40ss@host/pkg", "ftp://***@host/pkg"},
        Masked{"ftp://user:@host/pkg", "ftp://***@host/pkg"}, Masked{"https://host:8080/a@b", "https://host:8080/a@b"},
        Masked{"https://host/a@b", "https://host/a@b"}, Masked{"http://[fe80::1]:80/a@b", "http://[fe80::1]:80/a@b"},
        Masked{"http://u:p@[fe80::1]:80/a", "http://***@[fe80::1]:80/a"},
        Masked{"[B] step=32 value=0 ftp://u:p@h/x and more", "[B] step=32 value=0 ftp://***@h/x and more"},
        Masked{"two: ftp://u:p@h/x, \"http://a:b@c\"", "two: ftp://***@h/x, \"http://***@c\""},
        Masked{"https://h/x?token=abc&size=3", "https://h/x?token=***&size=3"},
        Masked{"https://h/x?a=1&X-Sig-Key=abc#part", "https://h/x?a=1&X-Sig-Key=***#part"},
        Masked{"https://h/x?PASSWORD=a", "https://h/x?PASSWORD=***"}, Masked{"https://h/x?token", "https://h/x?token"},
        Masked{"https://h/x?a=1&", "https://h/x?a=1&"}, Masked{"https://h/x?a=1;token=b", "https://h/x?a=1;token=***"},
        Masked{"https://h/x#token=b", "https://h/x#token=***"}, Masked{"://u:p@h", "://***@h"},
        Masked{"ends in ://", "ends in ://"}));

}  // namespace
}  // namespace Orvane::cli
