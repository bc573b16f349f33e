#include "interchange/core/VCard.h"

#include <iconv.h>

#include <algorithm>
#include <bitset>
#include <optional>
#include <utility>

#include "common/Cp1252.h"
#include "interchange/core/ContactDraft.h"
#include "interchange/core/ContentLines.h"
#include "interchange/core/TextDecoding.h"

namespace interchange {

using catalog::CatalogEntry;
namespace cf = catalog;
using Kind = ContactDraft::Kind;

namespace {

// ---------------------------------------------------------------------------- reading

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

struct Param {
    std::string name;                  // upper case
    std::vector<std::string> values;   // as written, unquoted
};

struct Property {
    std::string name;  // upper case, without its group
    std::vector<Param> params;
    std::string value; // raw, still escaped
    int line = 0;

    const Param* param(std::string_view n) const {
        for (const Param& p : params)
            if (p.name == n) return &p;
        return nullptr;
    }
    std::string paramValue(std::string_view n) const {
        const Param* p = param(n);
        return p && !p->values.empty() ? p->values.front() : std::string();
    }
    bool hasType(std::string_view t) const {
        for (const Param& p : params)
            if (p.name == "TYPE")
                for (const std::string& v : p.values)
                    // TYPE="voice,cell" (RFC 6350's own examples) holds two types.
                    for (std::size_t start = 0; start <= v.size();) {
                        std::size_t comma = v.find(',', start);
                        if (comma == std::string::npos) comma = v.size();
                        if (upper(std::string_view(v).substr(start, comma - start)) == t) return true;
                        start = comma + 1;
                    }
        return false;
    }
};

// RFC 6868: ^n, ^' and ^^ in parameter values.
std::string decodeParam(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '^' && i + 1 < v.size()) {
            const char n = v[i + 1];
            if (n == 'n' || n == 'N') { out += '\n'; ++i; continue; }
            if (n == '\'') { out += '"'; ++i; continue; }
            if (n == '^') { out += '^'; ++i; continue; }
        }
        out += v[i];
    }
    return out;
}

// One unfolded content line: [group "."] name *(";" param) ":" value.
std::optional<Property> parseContentLine(std::string_view line, int number) {
    Property p;
    p.line = number;
    std::size_t i = 0;
    while (i < line.size() && line[i] != ';' && line[i] != ':') ++i;
    if (i == line.size()) return std::nullopt;
    std::string name = upper(line.substr(0, i));
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
    if (name.empty()) return std::nullopt;
    p.name = std::move(name);
    while (i < line.size() && line[i] == ';') {
        ++i;
        Param param;
        std::string current;
        bool quoted = false, inValue = false;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') { quoted = !quoted; continue; }
            if (!quoted && (c == ';' || c == ':')) break;
            if (!quoted && !inValue && c == '=') {
                param.name = upper(current);
                current.clear();
                inValue = true;
                continue;
            }
            if (!quoted && inValue && c == ',') {
                param.values.push_back(decodeParam(current));
                current.clear();
                continue;
            }
            current += c;
        }
        if (inValue) {
            param.values.push_back(decodeParam(current));
        } else {
            // vCard 2.1 and many 3.0 writers: a bare type ("TEL;CELL:"), or the encoding.
            const std::string bare = upper(current);
            param.name = bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "B" ? "ENCODING" : "TYPE";
            param.values.push_back(current);
        }
        p.params.push_back(std::move(param));
    }
    if (i >= line.size() || line[i] != ':') return std::nullopt;
    p.value = std::string(line.substr(i + 1));
    return p;
}

std::string decodeQuotedPrintable(std::string_view v) {
    std::string out;
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '=' && i + 2 < v.size() + 0 && hex(v[i + 1]) >= 0 && hex(v[i + 2]) >= 0) {
            out += static_cast<char>(hex(v[i + 1]) * 16 + hex(v[i + 2]));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Bytes of a named character set as UTF-8, through the C library's converter; nothing when it
// does not know the set or the bytes are not of it.
std::optional<std::string> convertedToUtf8(const std::string& raw, const std::string& charset) {
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(raw.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(raw.data());
    std::size_t inLeft = raw.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The value's bytes as UTF-8: 2.1 cards name their charset (ISO-8859-2, KOI8-R, Shift_JIS...),
// which is honoured; what is not UTF-8 and names none is taken as Windows-1252 (which covers
// Latin-1). Letters the catalog cannot hold become "?" later, and are said once.
std::string valueText(const Property& p) {
    std::string raw = p.value;
    if (upper(p.paramValue("ENCODING")) == "QUOTED-PRINTABLE") raw = decodeQuotedPrintable(raw);
    const std::string charset = upper(p.paramValue("CHARSET"));
    const bool plain = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain || ((charset.empty() || charset == "UTF-8") && isValidUtf8(raw))) return raw;
    if (!charset.empty() && charset != "UTF-8" && charset != "WINDOWS-1252" && charset != "CP1252" &&
        charset.size() < 40)
        if (auto converted = convertedToUtf8(raw, charset)) return *converted;
    return common::cp1252ToUtf8(raw);
}

// Splits at unescaped `sep`, then unescapes each part.
std::vector<std::string> splitEscaped(std::string_view v, char sep) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\\' && i + 1 < v.size()) {
            const char n = v[++i];
            if (n == 'n' || n == 'N') parts.back() += '\n';
            else parts.back() += n;  // \\ \, \; \: and anything else taken literally
        } else if (c == sep) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Components of a structured value, each with its comma-separated values joined by `join`.
std::vector<std::string> components(std::string_view v, const char* join = " ") {
    std::vector<std::string> out;
    // Split at ";" keeping escapes, then at "," and unescape.
    std::vector<std::string> raw(1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            raw.back() += v[i];
            raw.back() += v[++i];
        } else if (v[i] == ';') {
            raw.emplace_back();
        } else {
            raw.back() += v[i];
        }
    }
    for (const std::string& r : raw) {
        std::string joined;
        for (const std::string& part : splitEscaped(r, ',')) {
            if (part.empty()) continue;
            if (!joined.empty()) joined += join;
            joined += part;
        }
        out.push_back(std::move(joined));
    }
    return out;
}

std::string unescapedText(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char n = v[++i];
            out += (n == 'n' || n == 'N') ? '\n' : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

std::string component(const std::vector<std::string>& c, std::size_t i) { return i < c.size() ? c[i] : std::string(); }

Kind kindOf(const Property& p) {
    if (p.hasType("FAX")) return Kind::Fax;
    if (p.hasType("CELL") || p.hasType("MOBILE") || p.hasType("IPHONE")) return Kind::Mobile;
    if (p.hasType("PAGER")) return Kind::Pager;
    if (p.hasType("HOME")) return Kind::Home;
    if (p.hasType("WORK")) return Kind::Work;
    return Kind::Unknown;
}

std::optional<cf::Field> fieldNamed(std::string_view name) {
    for (std::size_t i = 0; i < cf::kFieldCount; ++i) {
        static const char* const names[cf::kFieldCount] = {
            "Nome", "FisicaJuridica", "DeOnde", "CPF", "Sexo", "NomeFantasia", "InscricaoEst", "CGC",
            "Contato1", "Contato2", "ResidCom_P", "Prefixo_P", "Endereco_P", "Bairro_P", "Cidade_P",
            "UF_P", "CEP_P", "Fone1_P", "Fone2_P", "Email_P", "ResidCom_S", "Prefixo_S", "Endereco_S",
            "Bairro_S", "Cidade_S", "UF_S", "CEP_S", "Fone1_S", "Fone2_S", "Email_S", "Obs", "DtCadastro"};
        if (name == names[i]) return static_cast<cf::Field>(i);
    }
    return std::nullopt;
}

// One card being read: a draft for what other programs wrote, exact fields for what we wrote.
struct CardReader {
    bool version21 = false;  // a 2.1 card: a backslash escapes only ";"
    ContactDraft draft;
    CatalogEntry exact;
    std::bitset<cf::kFieldCount> taken;
    bool anything = false;  // an exact field holds something

    void put(cf::Field f, std::string value) {
        if (!value.empty()) anything = true;
        exact[f] = std::move(value);
        taken.set(f);
    }

    void take(const Property& p) {
        if (upper(p.paramValue("ENCODING")) == "B" || upper(p.paramValue("ENCODING")) == "BASE64") return;
        if (p.name == "VERSION") {
            version21 = p.value.starts_with("2.1");
            return;
        }
        std::string v = valueText(p);
        // vCard 2.1 knows no escape but "\;" (and "\," nor "\n" are text there): the rest of its
        // backslashes are letters, doubled here so that the 3.0 reading below keeps them.
        if (version21) {
            std::string kept;
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (v[i] == '\\' && !(i + 1 < v.size() && v[i + 1] == ';')) kept += "\\\\";
                else if (v[i] == ',' ) kept += "\\,";  // a comma in 2.1 separates nothing
                else kept += v[i];
            }
            v = std::move(kept);
        }
        const std::string campo = p.paramValue("X-CAMPO");
        const std::string& n = p.name;
        if (n == "FN") { draft.fullName = unescapedText(v); }
        else if (n == "N") {
            const auto c = components(v);
            draft.family = component(c, 0);
            draft.given = component(c, 1);
            draft.middle = component(c, 2);
            draft.prefix = component(c, 3);
            draft.suffix = component(c, 4);
        } else if (n == "NICKNAME") {
            draft.nickname = splitEscaped(v, ',').front();
        } else if (n == "ORG") {
            const auto c = components(v, ", ");
            draft.organization = component(c, 0);
            std::string units;
            for (std::size_t i = 1; i < c.size(); ++i)
                if (!c[i].empty()) units += (units.empty() ? "" : ", ") + c[i];
            draft.department = units;
        } else if (n == "TITLE") {
            draft.jobTitle = unescapedText(v);
        } else if (n == "KIND" || n == "X-ABSHOWAS") {
            const std::string k = upper(unescapedText(v));
            draft.company = k == "ORG" || k == "ORGANIZATION" || k == "COMPANY";
        } else if (n == "EMAIL") {
            const std::string mail = unescapedText(v);
            if (const auto f = fieldNamed(campo); f && (*f == cf::Email_P || *f == cf::Email_S)) return put(*f, mail);
            draft.emails.push_back({mail, kindOf(p), p.hasType("PREF") || p.paramValue("PREF") == "1"});
        } else if (n == "TEL") {
            std::string number = unescapedText(v);
            // A "tel:" URI (the 4.0 default) gives its number; a text value is taken whole.
            if (upper(p.paramValue("VALUE")) != "TEXT" && number.starts_with("tel:")) number.erase(0, 4);
            if (const auto f = fieldNamed(campo);
                f && (*f == cf::Fone1_P || *f == cf::Fone2_P || *f == cf::Fone1_S || *f == cf::Fone2_S))
                return put(*f, number);
            draft.phones.push_back({number, kindOf(p)});
        } else if (n == "ADR") {
            takeAddress(p, components(v, ", "), campo);
        } else if (n == "NOTE") {
            const std::string note = unescapedText(v);
            if (!note.empty()) draft.notes += (draft.notes.empty() ? "" : " ") + note;
        } else if (n == "GENDER" || n == "X-GENDER") {
            draft.gender = components(v).front();
        } else if (n == "X-CPF") {
            draft.cpf = unescapedText(v);
        } else if (n == "X-CNPJ") {
            draft.cnpj = unescapedText(v);
        } else if (n == "RELATED") {
            const std::string who = unescapedText(v);
            if (const auto f = fieldNamed(campo); f && (*f == cf::Contato1 || *f == cf::Contato2)) return put(*f, who);
            if (upper(p.paramValue("VALUE")) == "TEXT") draft.contactPersons.push_back(who);
        } else if (n == "X-ALMANAQUIA-SEXO") {
            put(cf::Sexo, unescapedText(v));
        } else if (n == "X-ALMANAQUIA-EXTRA") {
            put(cf::DeOnde, unescapedText(v));
        } else if (n == "X-ALMANAQUIA-NOME-FANTASIA") {
            put(cf::NomeFantasia, unescapedText(v));
        } else if (n == "X-ALMANAQUIA-INSCRICAO-ESTADUAL") {
            put(cf::InscricaoEst, unescapedText(v));
        } else if (n == "X-ALMANAQUIA-CADASTRO") {
            put(cf::DtCadastro, unescapedText(v));
        } else if (n == "X-ALMANAQUIA-ENDERECOS") {
            const auto c = components(v);
            put(cf::ResidCom_P, component(c, 0));
            put(cf::ResidCom_S, component(c, 1));
        }
    }

    void takeAddress(const Property& p, const std::vector<std::string>& c, const std::string& campo) {
        if (campo == "P" || campo == "S") {
            const bool primary = campo == "P";
            const std::string prefix = p.paramValue("X-PREFIXO");
            std::string street = component(c, 2);
            if (!prefix.empty() && street.starts_with(prefix + " ")) street.erase(0, prefix.size() + 1);
            else if (street == prefix) street.clear();
            put(primary ? cf::Prefixo_P : cf::Prefixo_S, prefix);
            put(primary ? cf::Endereco_P : cf::Endereco_S, street);
            put(primary ? cf::Bairro_P : cf::Bairro_S, component(c, 1));
            put(primary ? cf::Cidade_P : cf::Cidade_S, component(c, 3));
            put(primary ? cf::UF_P : cf::UF_S, component(c, 4));
            put(primary ? cf::CEP_P : cf::CEP_S, component(c, 5));
            return;
        }
        ContactDraft::Address a;
        a.kind = kindOf(p);
        if (!component(c, 0).empty()) a.street2 = "Caixa Postal " + component(c, 0);
        if (!component(c, 1).empty()) a.street2 += (a.street2.empty() ? "" : ", ") + component(c, 1);
        a.street = component(c, 2);
        a.city = component(c, 3);
        a.region = component(c, 4);
        a.postalCode = component(c, 5);
        a.country = component(c, 6);
        draft.addresses.push_back(std::move(a));
    }
};

// Physical lines joined into content lines: a line that starts with a blank or a tab continues
// the one before (RFC 6350 folding); a quoted-printable value that ends in "=" goes on in the
// next line (vCard 2.1).
struct LogicalLine {
    std::string text;
    int line = 0;
};

// Hands each content line to `each` as soon as it is whole, so that a file never stands in
// memory twice; false from `each`, or a line longer than `limit`, ends the walk (false).
template <typename Each>
bool unfold(std::string_view text, std::size_t limit, Each each) {
    int number = 0;
    bool softBreak = false;
    bool open = false;  // `current` holds a line not yet handed over
    LogicalLine current;
    // Where the current content line's name part ends, and whether it says quoted-printable;
    // found once per content line, so long folded lines cost no more than their length.
    std::size_t colon = std::string::npos;
    bool quotedPrintable = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        std::string_view physical = text.substr(i, end - i);
        ++number;
        i = end;
        // CR LF, LF, CR, and the CR CR LF of files that went through a text-mode copy twice.
        if (i < text.size() && text[i] == '\r') {
            while (i < text.size() && text[i] == '\r') ++i;
            if (i < text.size() && text[i] == '\n') ++i;
        } else if (i < text.size()) {
            ++i;
        }

        std::size_t searchFrom = 0;
        if (softBreak && open) {
            current.text.pop_back();  // the "=" of the soft line break
            searchFrom = current.text.size();
            current.text += physical;
        } else if (open && !physical.empty() && (physical.front() == ' ' || physical.front() == '\t')) {
            searchFrom = current.text.size();
            current.text += physical.substr(1);
        } else {
            if (open && !each(current)) return false;
            current.text.assign(physical);
            current.line = number;
            open = true;
            colon = std::string::npos;
            quotedPrintable = false;
        }
        if (current.text.size() > limit) return false;
        const std::string& t = current.text;
        if (colon == std::string::npos) {
            colon = t.find(':', searchFrom);
            if (colon != std::string::npos)
                quotedPrintable = upper(std::string_view(t).substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
        }
        softBreak = quotedPrintable && !t.empty() && t.back() == '=';
    }
    return !open || each(current);
}

// ---------------------------------------------------------------------------- writing

std::string escapeText(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '\\' || c == ',' || c == ';') { out += '\\'; out += c; }
        else if (c == '\n') out += "\\n";
        else if (c == '\r') continue;
        else out += c;
    }
    return out;
}

std::string paramValue(std::string_view s) {
    std::string out;
    bool quote = false;
    for (const char c : s) {
        if (c == '^') out += "^^";
        else if (c == '"') out += "^'";
        else if (c == '\n') out += "^n";
        else {
            if (c == ';' || c == ':' || c == ',') quote = true;
            out += c;
        }
    }
    return quote ? "\"" + out + "\"" : out;
}

void appendFolded(std::string& out, const std::string& line) { appendFoldedLine(out, line); }

// A document number in its usual punctuation, when it has exactly the digits (or, for the
// newer CNPJ, letters) of the pattern; as it is otherwise.
std::string punctuated(const std::string& number, std::string_view pattern) {
    const auto places = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '#'));
    if (number.size() != places) return number;
    std::string out;
    std::size_t at = 0;
    for (const char c : pattern) out += c == '#' ? number[at++] : c;
    return out;
}

const char* kindType(const std::string& residCom) {
    if (residCom == "0") return "home";
    if (residCom == "1") return "work";
    return nullptr;
}

void writeCard(std::string& out, const CatalogEntry& e) {
    const auto line = [&](const std::string& l) { appendFolded(out, l); };
    const bool company = !e.isPerson();
    line("BEGIN:VCARD");
    line("VERSION:4.0");
    line(company ? "KIND:org" : "KIND:individual");
    line("FN:" + escapeText(e[cf::Nome]));
    if (company) {
        line("ORG:" + escapeText(e[cf::Nome]));
    } else {
        // Other programs sort and show persons by the name parts: the last word as the surname.
        const std::string& name = e[cf::Nome];
        const std::size_t blank = name.rfind(' ');
        const std::string family = blank == std::string::npos ? name : name.substr(blank + 1);
        const std::string given = blank == std::string::npos ? std::string() : name.substr(0, blank);
        line("N:" + escapeText(family) + ";" + escapeText(given) + ";;;");
    }
    // A company has no sex: what its field holds travels in a property of ours only.
    const std::string& sexo = e[cf::Sexo];
    if (!company && sexo == "0") line("GENDER:F");
    else if (!company && sexo == "1") line("GENDER:M");
    else if (!sexo.empty()) line("X-ALMANAQUIA-SEXO:" + escapeText(sexo));
    // Numbers as people write them ("123.456.789-09"); the import takes the punctuation off.
    if (!e[cf::CPF].empty()) line("X-CPF:" + escapeText(punctuated(e[cf::CPF], "###.###.###-##")));
    if (!e[cf::CGC].empty()) line("X-CNPJ:" + escapeText(punctuated(e[cf::CGC], "##.###.###/####-##")));
    if (!e[cf::DeOnde].empty()) line("X-ALMANAQUIA-EXTRA:" + escapeText(e[cf::DeOnde]));
    if (!e[cf::NomeFantasia].empty()) line("X-ALMANAQUIA-NOME-FANTASIA:" + escapeText(e[cf::NomeFantasia]));
    if (!e[cf::InscricaoEst].empty()) line("X-ALMANAQUIA-INSCRICAO-ESTADUAL:" + escapeText(e[cf::InscricaoEst]));
    for (const auto& [f, campo] : {std::pair{cf::Contato1, "Contato1"}, std::pair{cf::Contato2, "Contato2"}})
        if (!e[f].empty()) line(std::string("RELATED;TYPE=contact;VALUE=text;X-CAMPO=") + campo + ":" + escapeText(e[f]));

    struct Side { const char* campo; cf::Field resid, prefix, street, district, city, uf, cep, fone1, fone2, email; };
    const Side sides[] = {
        {"P", cf::ResidCom_P, cf::Prefixo_P, cf::Endereco_P, cf::Bairro_P, cf::Cidade_P, cf::UF_P, cf::CEP_P,
         cf::Fone1_P, cf::Fone2_P, cf::Email_P},
        {"S", cf::ResidCom_S, cf::Prefixo_S, cf::Endereco_S, cf::Bairro_S, cf::Cidade_S, cf::UF_S, cf::CEP_S,
         cf::Fone1_S, cf::Fone2_S, cf::Email_S},
    };
    for (const Side& s : sides) {
        const char* type = kindType(e[s.resid]);
        const std::string typeParam = type ? std::string(";TYPE=") + type : std::string();
        if (!e[s.prefix].empty() || !e[s.street].empty() || !e[s.district].empty() || !e[s.city].empty() ||
            !e[s.uf].empty() || !e[s.cep].empty()) {
            std::string street = e[s.prefix];
            if (!street.empty() && !e[s.street].empty()) street += ' ';
            street += e[s.street];
            std::string l = "ADR" + typeParam + ";X-CAMPO=" + s.campo;
            if (!e[s.prefix].empty()) l += ";X-PREFIXO=" + paramValue(e[s.prefix]);
            line(l + ":;" + escapeText(e[s.district]) + ";" + escapeText(street) + ";" + escapeText(e[s.city]) +
                 ";" + escapeText(e[s.uf]) + ";" + escapeText(e[s.cep]) + ";");
        }
        const std::pair<cf::Field, const char*> phones[] = {
            {s.fone1, s.campo[0] == 'P' ? "Fone1_P" : "Fone1_S"}, {s.fone2, s.campo[0] == 'P' ? "Fone2_P" : "Fone2_S"}};
        for (const auto& [f, campo] : phones)
            if (!e[f].empty())
                line(std::string("TEL;VALUE=text") + (type ? std::string(";TYPE=") + type + ",voice" : std::string(";TYPE=voice")) +
                     ";X-CAMPO=" + campo + ":" + escapeText(e[f]));
        if (!e[s.email].empty())
            line("EMAIL" + typeParam + (s.campo[0] == 'P' ? ";PREF=1" : "") + ";X-CAMPO=" +
                 (s.campo[0] == 'P' ? "Email_P" : "Email_S") + ":" + escapeText(e[s.email]));
    }
    line("X-ALMANAQUIA-ENDERECOS:" + escapeText(e[cf::ResidCom_P]) + ";" + escapeText(e[cf::ResidCom_S]));
    if (!e[cf::Obs].empty()) line("NOTE:" + escapeText(e[cf::Obs]));
    // Written even when empty: an entry without a date comes back without one.
    line("X-ALMANAQUIA-CADASTRO:" + escapeText(e[cf::DtCadastro]));
    line("END:VCARD");
}

}  // namespace

common::Result<ContactImport> importVCards(std::string_view bytes, common::Moment today) {
    ContactImport out;
    if (bytes.size() > kMaxVCardBytes)
        return common::Error{"O arquivo tem mais de " + std::to_string(kMaxVCardBytes >> 20) +
                             " MB; um arquivo de contatos não chega a tanto, e nada foi importado."};
    // UTF-16 is decoded first; otherwise the bytes are unfolded as they are and each value is
    // read as UTF-8 or Windows-1252 on its own (valueText), since a simple writer may fold a
    // line in the middle of a UTF-8 letter and only the unfolded value shows it whole.
    std::string wide;
    std::string_view text = bytes;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) text = wide = decodeText(bytes);
    else if (bytes.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::optional<CardReader> card;
    int cardLine = 0;
    int nested = 0;  // cards inside a card (vCard 2.1 AGENT) are passed over
    bool sawCard = false;
    std::optional<std::string> refusal;
    const auto finish = [&] {
        if (!card) return;
        if (!card->anything && card->draft.empty()) {
            out.unreadLines.push_back(cardLine);
        } else {
            out.entries.push_back(toCatalogEntry(card->draft, today, &out.replacedCharacters,
                                                 std::move(card->exact), card->taken, &out.cutFields));
        }
        card.reset();
    };
    const bool whole = unfold(text, kMaxVCardLineBytes, [&](const LogicalLine& l) {
        const std::string_view t = l.text;
        std::string_view bare = t;  // BEGIN and END lines may carry blanks after them
        while (!bare.empty() && (bare.back() == ' ' || bare.back() == '\t')) bare.remove_suffix(1);
        if (bare.empty()) return true;
        const std::string u = bare.size() < 16 ? upper(bare) : std::string();
        if (u == "BEGIN:VCARD") {
            if (card) { ++nested; return true; }
            if (out.entries.size() >= kMaxImportedContacts) {
                refusal = "O arquivo tem mais de " + std::to_string(kMaxImportedContacts) +
                          " contatos; um arquivo de contatos não chega a tanto, e nada foi importado.";
                return false;
            }
            card.emplace();
            cardLine = l.line;
            sawCard = true;
            return true;
        }
        if (u == "END:VCARD") {
            if (nested > 0) { --nested; return true; }
            if (card) finish();
            else out.unreadLines.push_back(l.line);
            return true;
        }
        if (!card) {
            if (out.unreadLines.size() < kMaxImportedContacts) out.unreadLines.push_back(l.line);
            return true;
        }
        if (nested > 0) return true;
        const auto p = parseContentLine(t, l.line);
        if (!p) {
            out.unreadLines.push_back(l.line);
            return true;
        }
        card->take(*p);
        return true;
    });
    if (!whole) {
        if (!refusal)
            refusal = "Uma linha do arquivo passa de " + std::to_string(kMaxVCardLineBytes >> 20) +
                      " MB; um arquivo de contatos não tem linhas assim, e nada foi importado.";
        return common::Error{std::move(*refusal)};
    }
    finish();  // a card cut short by the end of the file keeps what it had
    if (!sawCard) return common::Error{"O arquivo não contém nenhum cartão de visita (vCard); nada foi importado."};
    return out;
}

std::string exportVCards(const std::vector<CatalogEntry>& entries) {
    std::string out;
    for (const CatalogEntry& e : entries) writeCard(out, e);
    return out;
}

}  // namespace interchange
