#include "interchange/core/ContactDraft.h"

#include <algorithm>
#include <array>
#include <utility>

#include "catalog/core/CatalogBuffer.h"
#include "common/Cp1252.h"
#include "common/DateText.h"

namespace interchange {

using catalog::CatalogEntry;
using Kind = ContactDraft::Kind;
namespace cf = catalog;

namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

void appendJoined(std::string& out, std::string_view part, std::string_view separator) {
    const std::string t = trimmed(part);
    if (t.empty()) return;
    if (!out.empty()) out += separator;
    out += t;
}

// A street's leading street type, in the catalog's spelling of the prefix field.
std::pair<std::string, std::string> splitStreetType(const std::string& street) {
    static const std::pair<std::string_view, std::string_view> types[] = {
        {"rua", "Rua"}, {"r.", "Rua"}, {"avenida", "Av."}, {"av.", "Av."}, {"av", "Av."},
        {"travessa", "Trav."}, {"trav.", "Trav."}, {"tv.", "Trav."}, {"praca", "Praça"},
        {"rodovia", "Rod."}, {"rod.", "Rod."}, {"estrada", "Est."}, {"est.", "Est."},
        {"beco", "Beco"}, {"vila", "Vila"},
    };
    const std::size_t blank = street.find(' ');
    if (blank == std::string::npos) return {{}, street};
    const std::string first = foldedText(std::string_view(street).substr(0, blank));
    for (const auto& [word, prefix] : types) {
        if (first == word) {
            std::string rest = trimmed(std::string_view(street).substr(blank + 1));
            if (rest.empty()) break;
            return {std::string(prefix), std::move(rest)};
        }
    }
    return {{}, street};
}

bool isBrazil(std::string_view country) {
    const std::string c = foldedText(country);
    return c.empty() || c == "brasil" || c == "brazil" || c == "br" || c == "bra";
}

struct Slots {
    cf::Field resid, prefix, street, district, city, uf, cep, phone1, phone2, email;
};
constexpr Slots kPrimary{cf::ResidCom_P, cf::Prefixo_P, cf::Endereco_P, cf::Bairro_P, cf::Cidade_P,
                         cf::UF_P, cf::CEP_P, cf::Fone1_P, cf::Fone2_P, cf::Email_P};
constexpr Slots kSecondary{cf::ResidCom_S, cf::Prefixo_S, cf::Endereco_S, cf::Bairro_S, cf::Cidade_S,
                           cf::UF_S, cf::CEP_S, cf::Fone1_S, cf::Fone2_S, cf::Email_S};

class EntryFiller {
public:
    EntryFiller(CatalogEntry& e, std::bitset<cf::kFieldCount> taken) : m_e(e), m_taken(taken) {}
    bool free(cf::Field f) const { return !m_taken[f] && m_e[f].empty(); }
    bool set(cf::Field f, std::string_view value) {
        if (m_taken[f] || value.empty()) return false;
        m_e[f] = std::string(value);
        return true;
    }
    void fillAddress(const ContactDraft::Address& a, const Slots& s) {
        auto [prefix, street] = splitStreetType(trimmed(a.street));
        appendJoined(street, a.street2, ", ");
        if (!m_taken[s.prefix] && !m_taken[s.street]) {
            set(s.prefix, prefix);
            set(s.street, street);
        }
        set(s.district, trimmed(a.neighborhood));
        std::string city = trimmed(a.city);
        std::string uf = brazilianStateCode(a.region);
        if (uf.empty()) {
            const std::string region = trimmed(a.region);
            // A foreign two-letter region ("CA") fits the field as it is.
            if (region.size() == 2) uf = region;
            else appendJoined(city, region, ", ");
        }
        if (!isBrazil(a.country)) appendJoined(city, a.country, ", ");
        set(s.city, city);
        set(s.uf, uf);
        set(s.cep, trimmed(a.postalCode));
    }

private:
    CatalogEntry& m_e;
    std::bitset<cf::kFieldCount> m_taken;
};

}  // namespace

bool ContactDraft::Address::empty() const {
    return trimmed(street).empty() && trimmed(street2).empty() && trimmed(neighborhood).empty() &&
           trimmed(city).empty() && trimmed(region).empty() && trimmed(postalCode).empty() &&
           trimmed(country).empty();
}

bool ContactDraft::hasPersonName() const {
    for (const std::string* s : {&given, &middle, &family, &nickname})
        if (!trimmed(*s).empty()) return true;
    const std::string full = trimmed(fullName);
    return !full.empty() && full != trimmed(organization);
}

bool ContactDraft::empty() const {
    if (hasPersonName() || !trimmed(fullName).empty() || !trimmed(organization).empty()) return false;
    for (const auto& p : phones) if (!trimmed(p.value).empty()) return false;
    for (const auto& m : emails) if (!trimmed(m.value).empty()) return false;
    for (const auto& a : addresses) if (!a.empty()) return false;
    const auto hasDigit = [](const std::string& s) {
        return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return trimmed(notes).empty() && !hasDigit(cpf) && !hasDigit(cnpj);
}

std::string foldedText(std::string_view s) {
    static const std::pair<std::string_view, char> accents[] = {
        {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"é", 'e'}, {"ê", 'e'}, {"í", 'i'},
        {"ó", 'o'}, {"ô", 'o'}, {"õ", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ç", 'c'},
        {"Á", 'a'}, {"À", 'a'}, {"Â", 'a'}, {"Ã", 'a'}, {"É", 'e'}, {"Ê", 'e'}, {"Í", 'i'},
        {"Ó", 'o'}, {"Ô", 'o'}, {"Õ", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ç", 'c'},
    };
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool matched = false;
        for (const auto& [from, to] : accents) {
            if (s.substr(i).starts_with(from)) {
                out += to;
                i += from.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        char c = s[i++];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string catalogFieldText(std::string_view utf8, bool* replaced) {
    bool lossless = true;
    const std::string fit = common::cp1252ToUtf8(common::utf8ToCp1252(utf8, &lossless));
    if (!lossless && replaced) *replaced = true;
    // Control characters have no place in a name or an address (and a NUL would end the text
    // for the older programs that read these files); a tab counts as a blank.
    std::string clean;
    clean.reserve(fit.size());
    for (const char c : fit) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\t') clean += ' ';
        // Brackets and braces, which the entry window refuses: their nearest harmless kin.
        else if (c == '{' || c == '[') clean += '(';
        else if (c == '}' || c == ']') clean += ')';
        else if (u >= 0x20 || c == '\r' || c == '\n') clean += c;
    }
    return catalog::fieldText(clean);
}

std::string brazilianStateCode(std::string_view text) {
    static const std::pair<std::string_view, std::string_view> states[] = {
        {"acre", "AC"}, {"alagoas", "AL"}, {"amapa", "AP"}, {"amazonas", "AM"}, {"bahia", "BA"},
        {"ceara", "CE"}, {"distrito federal", "DF"}, {"espirito santo", "ES"}, {"goias", "GO"},
        {"maranhao", "MA"}, {"mato grosso", "MT"}, {"mato grosso do sul", "MS"},
        {"minas gerais", "MG"}, {"para", "PA"}, {"paraiba", "PB"}, {"parana", "PR"},
        {"pernambuco", "PE"}, {"piaui", "PI"}, {"rio de janeiro", "RJ"},
        {"rio grande do norte", "RN"}, {"rio grande do sul", "RS"}, {"rondonia", "RO"},
        {"roraima", "RR"}, {"santa catarina", "SC"}, {"sao paulo", "SP"}, {"sergipe", "SE"},
        {"tocantins", "TO"},
    };
    const std::string f = foldedText(text);
    for (const auto& [name, code] : states) {
        std::string lowerCode{static_cast<char>(code[0] - 'A' + 'a'), static_cast<char>(code[1] - 'A' + 'a')};
        if (f == name || f == lowerCode) return std::string(code);
    }
    return {};
}

std::string documentNumber(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c >= '0' && c <= '9') out += c;
        else if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') out += c;
    }
    return out;
}

std::size_t fieldLimit(cf::Field f) {
    static const std::size_t limits[cf::kFieldCount] = {
        50, 1, 30, 11, 1, 50, 20, 14, 30, 30,  // Nome .. Contato2
        1, 5, 50, 20, 50, 2, 15, 30, 30, 80,   // the primary address
        1, 5, 50, 20, 50, 2, 15, 30, 30, 0,    // the secondary one (its e-mail has no limit)
        250, 10};                              // Obs, DtCadastro
    return limits[f];
}

namespace {

// The first `limit` characters of a UTF-8 text.
bool cutToCharacters(std::string& text, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars++ == limit) {
            text.resize(i);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            return true;
        }
    }
    return false;
}

}  // namespace

CatalogEntry toCatalogEntry(const ContactDraft& d, common::Moment today, bool* replaced, CatalogEntry base,
                            std::bitset<cf::kFieldCount> taken, int* cut) {
    CatalogEntry e = std::move(base);
    EntryFiller fill(e, taken);

    std::string personName = trimmed(d.fullName);
    if (personName.empty() || personName == trimmed(d.organization)) {
        std::string parts;
        for (const std::string* s : {&d.prefix, &d.given, &d.middle, &d.family, &d.suffix})
            appendJoined(parts, *s, " ");
        if (parts.empty()) parts = trimmed(d.nickname);
        if (!parts.empty()) personName = parts;
    }
    const std::string org = trimmed(d.organization);
    const bool company = d.company || (!d.hasPersonName() && !org.empty());
    std::vector<std::string> extras;  // lines for the notes

    fill.set(cf::FisicaJuridica, company ? "0" : "1");
    if (company) {
        fill.set(cf::Nome, org.empty() ? personName : org);
        if (!org.empty() && !personName.empty() && personName != org) fill.set(cf::Contato1, personName);
    } else {
        fill.set(cf::Nome, personName);
        if (fill.free(cf::DeOnde)) fill.set(cf::DeOnde, org);
        else if (!org.empty() && e[cf::DeOnde] != org) extras.push_back("Empresa: " + org);
    }
    // Only what the file says: a person of no stated sex stays unknown, a company has none.
    const std::string g = foldedText(d.gender);
    if (company) {}
    else if (g == "f" || g == "female" || g == "feminino" || g == "mulher") fill.set(cf::Sexo, "0");
    else if (g == "m" || g == "male" || g == "masculino" || g == "homem") fill.set(cf::Sexo, "1");
    std::string cpf;
    for (const char c : d.cpf)
        if (c >= '0' && c <= '9') cpf += c;
    fill.set(cf::CPF, cpf);
    fill.set(cf::CGC, documentNumber(d.cnpj));
    fill.set(cf::InscricaoEst, trimmed(d.stateRegistration));
    fill.set(cf::NomeFantasia, trimmed(d.tradeName));
    for (const std::string& c : d.contactPersons) {
        const std::string t = trimmed(c);
        if (t.empty()) continue;
        if (fill.free(cf::Contato1)) fill.set(cf::Contato1, t);
        else if (fill.free(cf::Contato2)) fill.set(cf::Contato2, t);
        else if (t != e[cf::Contato1] && t != e[cf::Contato2]) extras.push_back("Contato: " + t);
    }
    if (!trimmed(d.jobTitle).empty()) extras.push_back("Cargo: " + trimmed(d.jobTitle));
    if (!trimmed(d.department).empty()) extras.push_back("Departamento: " + trimmed(d.department));

    // Addresses: the primary one is the home for a person and the work place for a company.
    const Kind primaryKind = company ? Kind::Work : Kind::Home;
    const ContactDraft::Address* primary = nullptr;
    const ContactDraft::Address* secondary = nullptr;
    std::vector<const ContactDraft::Address*> rest;
    for (const auto& a : d.addresses) {
        if (a.empty()) continue;
        if (!primary && a.kind == primaryKind) primary = &a;
        else rest.push_back(&a);
    }
    for (const auto* a : rest) {
        if (!primary) primary = a;
        else if (!secondary) secondary = a;
        else extras.push_back("Endereço: " + trimmed(a->street + " " + a->city));
    }
    const auto residCom = [&](const ContactDraft::Address* a, bool isPrimary) {
        const Kind k = a ? a->kind : Kind::Unknown;
        if (k == Kind::Home) return "0";
        if (k == Kind::Work) return "1";
        const bool homeLike = isPrimary ? !company : company;
        return homeLike ? "0" : "1";
    };
    fill.set(kPrimary.resid, residCom(primary, true));
    fill.set(kSecondary.resid, residCom(secondary, false));
    if (primary) fill.fillAddress(*primary, kPrimary);
    if (secondary) fill.fillAddress(*secondary, kSecondary);

    // Phones go to the address of their kind; mobiles and the rest to the primary one first.
    const bool primaryHome = e[kPrimary.resid] == "0";
    std::vector<std::string> spare;
    const auto place = [&](const std::string& value, bool toPrimary) {
        const Slots& s = toPrimary ? kPrimary : kSecondary;
        for (cf::Field f : {s.phone1, s.phone2})
            if (fill.free(f)) return fill.set(f, value);
        return false;
    };
    // Phones tied to an address first, faxes and pagers last; column order within each rank.
    const auto rank = [](Kind k) {
        if (k == Kind::Home || k == Kind::Work) return 0;
        if (k == Kind::Pager) return 2;
        if (k == Kind::Fax) return 3;
        return 1;
    };
    std::vector<ContactDraft::Phone> phones = d.phones;
    std::stable_sort(phones.begin(), phones.end(),
                     [&](const auto& a, const auto& b) { return rank(a.kind) < rank(b.kind); });
    for (const auto& p : phones) {
        std::string value = trimmed(p.value);
        if (value.empty()) continue;
        if (p.kind == Kind::Fax) value += " (fax)";
        bool toPrimary = true;
        if (p.kind == Kind::Home || p.kind == Kind::Work) toPrimary = (p.kind == Kind::Home) == primaryHome;
        if (!place(value, toPrimary)) spare.push_back(std::move(value));
    }
    std::vector<std::string> leftover;
    for (std::string& v : spare)
        if (!place(v, true) && !place(v, false)) leftover.push_back(std::move(v));
    if (!leftover.empty()) {
        std::string line = "Outros telefones: ";
        for (std::size_t i = 0; i < leftover.size(); ++i) line += (i ? ", " : "") + leftover[i];
        extras.push_back(line);
    }

    // E-mails: a home or work address's own first, to the slot of that address; then the
    // preferred one and the rest, to a slot still free.
    const bool secondaryHome = e[kSecondary.resid] == "0";
    std::vector<std::pair<std::string, Kind>> mails;
    for (const auto& m : d.emails)
        if (m.preferred && !trimmed(m.value).empty()) mails.emplace_back(trimmed(m.value), m.kind);
    for (const auto& m : d.emails)
        if (!m.preferred && !trimmed(m.value).empty()) mails.emplace_back(trimmed(m.value), m.kind);
    std::vector<std::string> moreMails;
    std::vector<std::string> unplaced;
    for (auto& [m, kind] : mails) {
        if (m == e[cf::Email_P] || m == e[cf::Email_S]) continue;
        if (kind == Kind::Home || kind == Kind::Work) {
            const bool home = kind == Kind::Home;
            if (home == primaryHome && fill.free(cf::Email_P)) { fill.set(cf::Email_P, m); continue; }
            if (home == secondaryHome && fill.free(cf::Email_S)) { fill.set(cf::Email_S, m); continue; }
        }
        unplaced.push_back(std::move(m));
    }
    for (std::string& m : unplaced) {
        if (fill.free(cf::Email_P)) fill.set(cf::Email_P, m);
        else if (fill.free(cf::Email_S)) fill.set(cf::Email_S, m);
        else moreMails.push_back(std::move(m));
    }
    if (!moreMails.empty()) {
        std::string line = "Outros e-mails: ";
        for (std::size_t i = 0; i < moreMails.size(); ++i) line += (i ? ", " : "") + moreMails[i];
        extras.push_back(line);
    }

    // What has no field of its own: "EXTRA" when it is free and it fits, else the notes.
    std::string others;
    for (const std::string& x : d.extras) appendJoined(others, x, ", ");
    if (!others.empty()) {
        if (fill.free(cf::DeOnde) && others.size() <= fieldLimit(cf::DeOnde)) fill.set(cf::DeOnde, others);
        else extras.push_back(others);
    }

    // A contact that only an address names (a card of just an e-mail) is listed by it.
    if (fill.free(cf::Nome)) fill.set(cf::Nome, !e[cf::Email_P].empty() ? e[cf::Email_P] : e[cf::Email_S]);

    std::string obs = trimmed(d.notes);
    if (!taken[cf::Obs]) {
        for (const std::string& x : extras) appendJoined(obs, x, ". ");
        fill.set(cf::Obs, obs);
    }
    fill.set(cf::DtCadastro, common::dateText(today));

    // Blanks around a value from elsewhere say nothing; fields named exactly keep theirs.
    for (std::size_t i = 0; i < cf::kFieldCount; ++i) {
        std::string& f = e.fields[i];
        f = catalogFieldText(f, replaced);
        if (!taken[i]) f = trimmed(f);
        // The notes keep all: what found no field of its own is there, and nothing may go.
        const std::size_t limit = i == cf::Obs ? 0 : fieldLimit(static_cast<cf::Field>(i));
        if (limit > 0 && cutToCharacters(f, limit) && cut) ++*cut;
    }
    return e;
}

}  // namespace interchange
