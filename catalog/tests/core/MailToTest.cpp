#include <gtest/gtest.h>

#include "catalog/core/MailTo.h"

namespace catalog {
namespace {

TEST(MailTo, AddressesOfBothFields) {
    struct Row { const char* p; const char* s; const char* uri; };
    for (const Row& r : {
             Row{"ana@exemplo.com.br", "ana.lima@trabalho.com", "mailto:ana@exemplo.com.br,ana.lima@trabalho.com"},
             Row{"ana@exemplo.com.br", "", "mailto:ana@exemplo.com.br"},
             Row{"", "b@x.org", "mailto:b@x.org"},
             Row{"", "", "mailto:"},
             Row{"  a@x.org ", "\tb@y.org", "mailto:a@x.org,b@y.org"},
             // A field holding a list of its own.
             Row{"a@x.org, b@y.org,", "", "mailto:a@x.org,b@y.org"},
             // What would end the address list or start a header, and letters outside ASCII.
             Row{"a?b&c#d%e@x.org", "", "mailto:a%3Fb%26c%23d%25e@x.org"},
             Row{"josé@correio.br", "", "mailto:jos%C3%A9@correio.br"},
             Row{"first.last+tag@x.org", "o'brien@x.ie", "mailto:first.last+tag@x.org,o'brien@x.ie"},
             Row{"Ana Lima <ana@x.org>", "", "mailto:Ana%20Lima%20%3Cana@x.org%3E"}}) {
        EXPECT_EQ(mailtoUri(r.p, r.s), r.uri) << r.p << " / " << r.s;
    }
}

}  // namespace
}  // namespace catalog
