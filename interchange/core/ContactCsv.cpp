#include "interchange/core/ContactCsv.h"

#include <map>
#include <optional>

#include "interchange/core/ContactDraft.h"
#include "interchange/core/CsvReader.h"
#include "interchange/core/TextDecoding.h"

namespace interchange {

namespace {

using Kind = ContactDraft::Kind;

enum class Role {
    None, FullName, Prefix, Given, Middle, Family, Suffix, Nickname, Organization, Department,
    JobTitle, Notes, Gender, Cpf, Cnpj, StateRegistration, TradeName,
    EmailValue, EmailType, PhoneValue, PhoneType, AddressPart, AddressType, Extra,
};
enum class Part { Street, Street2, Neighborhood, City, Region, PostalCode, Country, Formatted, PoBox };

struct Column {
    Role role = Role::None;
    Kind kind = Kind::Unknown;  // fixed by the column name ("Home Phone"), or Unknown
    int group = 0;              // numbered groups ("Phone 2 - Value") and address groups
    Part part = Part::Street;
    bool preferred = false;     // "E-mail Address", "Primary Email": the main address
    std::string title;          // as the header writes it, for a column kept as "Title: value"
    bool guessed = false;       // taken from a word in the title, not from a name known whole
};

Kind kindFromLabel(std::string_view label) {
    const std::string f = foldedText(label);
    const auto has = [&](std::string_view w) { return f.find(w) != std::string::npos; };
    if (has("fax")) return Kind::Fax;
    if (has("mobile") || has("cell") || has("celular") || has("movel")) return Kind::Mobile;
    if (has("pager") || has("bip")) return Kind::Pager;
    if (has("home") || has("resid") || has("casa") || has("pessoal") || has("personal")) return Kind::Home;
    if (has("work") || has("business") || has("trabalho") || has("comercial") || has("main") || has("empresa"))
        return Kind::Work;
    if (f.empty()) return Kind::Unknown;
    return Kind::Other;
}

// "home ", "business ", "work ", "other " before an address part; the Portuguese Outlook
// spells the place after it ("cidade do endereco comercial").
std::optional<Part> addressPart(std::string_view p) {
    static const std::pair<std::string_view, Part> parts[] = {
        {"street", Part::Street}, {"address", Part::Street}, {"street 2", Part::Street2},
        {"street 3", Part::Street2}, {"address 2", Part::Street2}, {"extended address", Part::Street2},
        {"city", Part::City}, {"state", Part::Region}, {"region", Part::Region},
        {"postal code", Part::PostalCode}, {"zipcode", Part::PostalCode}, {"zip code", Part::PostalCode},
        {"zip", Part::PostalCode}, {"country/region", Part::Country}, {"country", Part::Country},
        {"formatted", Part::Formatted}, {"po box", Part::PoBox}, {"neighborhood", Part::Neighborhood},
        {"rua", Part::Street}, {"rua 2", Part::Street2}, {"rua 3", Part::Street2}, {"cidade", Part::City},
        {"estado", Part::Region}, {"cep", Part::PostalCode}, {"pais/regiao", Part::Country},
        {"pais", Part::Country}, {"bairro", Part::Neighborhood}, {"caixa postal", Part::PoBox},
    };
    for (const auto& [name, part] : parts)
        if (p == name) return part;
    return std::nullopt;
}

// Splits "<word> <n> - <rest>" (Google: "Phone 2 - Value"); the number must be there.
bool numbered(const std::string& h, std::string_view word, int* n, std::string* rest) {
    if (!h.starts_with(word) || h.size() <= word.size() + 1 || h[word.size()] != ' ') return false;
    std::size_t i = word.size() + 1;
    int value = 0;
    const std::size_t digits = i;
    while (i < h.size() && h[i] >= '0' && h[i] <= '9' && i - digits < 4) value = value * 10 + (h[i++] - '0');
    if (i == digits || !std::string_view(h).substr(i).starts_with(" - ")) return false;
    *n = value;
    *rest = h.substr(i + 3);
    return true;
}

Column classify(const std::string& h) {
    static const std::map<std::string, Role, std::less<>> names = {
        {"name", Role::FullName}, {"full name", Role::FullName}, {"display name", Role::FullName},
        {"nome completo", Role::FullName}, {"nome de exibicao", Role::FullName}, {"contato", Role::FullName},
        {"title", Role::Prefix}, {"name prefix", Role::Prefix}, {"tratamento", Role::Prefix},
        {"first name", Role::Given}, {"given name", Role::Given}, {"nome", Role::Given},
        {"primeiro nome", Role::Given}, {"middle name", Role::Middle}, {"additional name", Role::Middle},
        {"segundo nome", Role::Middle}, {"last name", Role::Family}, {"family name", Role::Family},
        {"surname", Role::Family}, {"sobrenome", Role::Family}, {"suffix", Role::Suffix},
        {"name suffix", Role::Suffix}, {"sufixo", Role::Suffix}, {"nickname", Role::Nickname},
        {"apelido", Role::Nickname}, {"company", Role::Organization}, {"organization", Role::Organization},
        {"organisation", Role::Organization}, {"organization name", Role::Organization},
        {"empresa", Role::Organization}, {"organizacao", Role::Organization},
        {"department", Role::Department}, {"organization department", Role::Department},
        {"departamento", Role::Department}, {"job title", Role::JobTitle},
        {"organization title", Role::JobTitle}, {"cargo", Role::JobTitle}, {"notes", Role::Notes},
        {"note", Role::Notes}, {"observacoes", Role::Notes}, {"anotacoes", Role::Notes},
        {"notas", Role::Notes}, {"obs", Role::Notes}, {"gender", Role::Gender}, {"sexo", Role::Gender},
        {"cpf", Role::Cpf}, {"cnpj", Role::Cnpj}, {"cgc", Role::Cnpj},
        {"inscricao estadual", Role::StateRegistration}, {"nome fantasia", Role::TradeName},
        {"business", Role::Organization}, {"business name", Role::Organization},
        {"company name", Role::Organization}, {"position", Role::JobTitle}, {"role", Role::JobTitle},
        {"funcao", Role::JobTitle}, {"profissao", Role::JobTitle}, {"comments", Role::Notes},
        {"comentarios", Role::Notes}, {"description", Role::Notes}, {"descricao", Role::Notes},
    };
    Column c;
    if (const auto it = names.find(h); it != names.end()) {
        c.role = it->second;
        return c;
    }
    static const std::map<std::string, std::pair<Kind, bool>, std::less<>> mails = {
        {"e-mail address", {Kind::Unknown, true}}, {"email address", {Kind::Unknown, true}},
        {"e-mail", {Kind::Unknown, true}}, {"email", {Kind::Unknown, true}},
        {"primary email", {Kind::Unknown, true}}, {"email principal", {Kind::Unknown, true}},
        {"endereco de email", {Kind::Unknown, true}}, {"endereco de e-mail", {Kind::Unknown, true}},
        {"e-mail 2 address", {Kind::Unknown, false}}, {"e-mail 3 address", {Kind::Unknown, false}},
        {"secondary email", {Kind::Unknown, false}}, {"email secundario", {Kind::Unknown, false}},
        {"e-mail 2", {Kind::Unknown, false}}, {"e-mail 3", {Kind::Unknown, false}},
        {"endereco de email 2", {Kind::Unknown, false}}, {"endereco de email 3", {Kind::Unknown, false}},
    };
    if (const auto it = mails.find(h); it != mails.end()) {
        c.role = Role::EmailValue;
        c.kind = it->second.first;
        c.preferred = it->second.second;
        return c;
    }
    static const std::map<std::string, Kind, std::less<>> phones = {
        {"home phone", Kind::Home}, {"home phone 2", Kind::Home}, {"telefone residencial", Kind::Home},
        {"telefone residencial 2", Kind::Home}, {"business phone", Kind::Work},
        {"business phone 2", Kind::Work}, {"work phone", Kind::Work}, {"company main phone", Kind::Work},
        {"telefone comercial", Kind::Work}, {"telefone comercial 2", Kind::Work},
        {"telefone principal da empresa", Kind::Work}, {"mobile phone", Kind::Mobile},
        {"mobile number", Kind::Mobile}, {"mobile", Kind::Mobile}, {"cell phone", Kind::Mobile},
        {"celular", Kind::Mobile}, {"telefone celular", Kind::Mobile}, {"home fax", Kind::Fax},
        {"business fax", Kind::Fax}, {"other fax", Kind::Fax}, {"fax number", Kind::Fax},
        {"fax", Kind::Fax}, {"fax comercial", Kind::Fax}, {"fax residencial", Kind::Fax},
        {"pager", Kind::Pager}, {"pager number", Kind::Pager}, {"other phone", Kind::Other},
        {"primary phone", Kind::Other}, {"phone", Kind::Other}, {"telephone", Kind::Other},
        {"telefone", Kind::Other}, {"fone", Kind::Other}, {"car phone", Kind::Other},
        {"outro telefone", Kind::Other}, {"telefone principal", Kind::Other}, {"telefone 2", Kind::Other},
    };
    if (const auto it = phones.find(h); it != phones.end()) {
        c.role = Role::PhoneValue;
        c.kind = it->second;
        return c;
    }
    int n = 0;
    std::string rest;
    if (numbered(h, "e-mail", &n, &rest) || numbered(h, "email", &n, &rest)) {
        c.group = n;
        if (rest == "value") c.role = Role::EmailValue;
        else if (rest == "type" || rest == "label") c.role = Role::EmailType;
        return c;
    }
    if (numbered(h, "phone", &n, &rest)) {
        c.group = n;
        if (rest == "value") c.role = Role::PhoneValue;
        else if (rest == "type" || rest == "label") c.role = Role::PhoneType;
        return c;
    }
    if (numbered(h, "address", &n, &rest)) {
        c.group = 100 + n;
        if (rest == "type" || rest == "label") c.role = Role::AddressType;
        else if (const auto p = addressPart(rest)) { c.role = Role::AddressPart; c.part = *p; }
        return c;
    }
    if (numbered(h, "organization", &n, &rest)) {
        if (n != 1) return c;
        if (rest == "name") c.role = Role::Organization;
        else if (rest == "title") c.role = Role::JobTitle;
        else if (rest == "department") c.role = Role::Department;
        return c;
    }
    // Outlook and Thunderbird: "Home City", "Business Street 2", "Work ZipCode", "Home Address".
    static const std::pair<std::string_view, std::pair<int, Kind>> places[] = {
        {"home ", {1, Kind::Home}}, {"business ", {2, Kind::Work}}, {"work ", {2, Kind::Work}},
        {"other ", {3, Kind::Other}},
    };
    for (const auto& [lead, where] : places) {
        if (!h.starts_with(lead)) continue;
        if (const auto p = addressPart(std::string_view(h).substr(lead.size()))) {
            c.role = Role::AddressPart;
            c.part = *p;
            c.group = where.first;
            c.kind = where.second;
        }
        return c;
    }
    static const std::pair<std::string_view, std::pair<int, Kind>> lugares[] = {
        {" do endereco residencial", {1, Kind::Home}}, {" do endereco comercial", {2, Kind::Work}},
        {" do outro endereco", {3, Kind::Other}},
    };
    for (const auto& [tail, where] : lugares) {
        const std::size_t at = h.find(tail);
        if (at == std::string::npos) continue;
        std::string part = h.substr(0, at) + h.substr(at + tail.size());
        if (const auto p = addressPart(part)) {
            c.role = Role::AddressPart;
            c.part = *p;
            c.group = where.first;
            c.kind = where.second;
        }
        return c;
    }
    if (h == "endereco residencial" || h == "endereco comercial") {
        c.role = Role::AddressPart;
        c.part = Part::Street;
        c.group = h == "endereco residencial" ? 1 : 2;
        c.kind = h == "endereco residencial" ? Kind::Home : Kind::Work;
        return c;
    }
    // A plain list with one address: "Endereço", "Cidade", "UF", "CEP".
    static const std::pair<std::string_view, Part> single[] = {
        {"endereco", Part::Street}, {"address", Part::Street}, {"street", Part::Street},
        {"logradouro", Part::Street}, {"rua", Part::Street}, {"complemento", Part::Street2},
        {"bairro", Part::Neighborhood}, {"neighborhood", Part::Neighborhood}, {"city", Part::City},
        {"cidade", Part::City}, {"municipio", Part::City}, {"state", Part::Region},
        {"estado", Part::Region}, {"uf", Part::Region}, {"cep", Part::PostalCode},
        {"postal code", Part::PostalCode}, {"zip", Part::PostalCode}, {"zip code", Part::PostalCode},
        {"country", Part::Country}, {"pais", Part::Country},
    };
    for (const auto& [name, part] : single) {
        if (h == name) {
            c.role = Role::AddressPart;
            c.part = part;
            c.group = 0;
            return c;
        }
    }
    // Any other column whose title says e-mail or phone is one ("Contact Email", "Fone do
    // escritório"), of the kind the title names.
    const auto has = [&h](std::string_view w) { return h.find(w) != std::string::npos; };
    // "E-mail Type" (SMTP) and "E-mail Display Name" (the name again) only describe the address.
    if (has("mail") && (has("type") || has("tipo") || has("display") || has("exibicao") || has("label"))) {
        c.role = Role::EmailType;
        c.group = -1;  // of no numbered group
        return c;
    }
    c.guessed = true;
    if (has("mail")) {
        c.role = Role::EmailValue;
        c.kind = kindFromLabel(h);
        if (c.kind == Kind::Other) c.kind = Kind::Unknown;
        return c;
    }
    if (has("phone") || has("telefone") || has("fone") || has("celular") || has("mobile") || has("fax")) {
        c.role = Role::PhoneValue;
        c.kind = kindFromLabel(h);
        return c;
    }
    c.guessed = false;
    return c;
}

// The columns of a header row and how many of them are known.
std::vector<Column> classifyRow(const CsvRecord& r, int* known) {
    std::vector<Column> cols;
    *known = 0;
    for (const std::string& f : r.fields) {
        std::string h = foldedText(f);
        if (cols.empty() && h.starts_with("\xEF\xBB\xBF")) h.erase(0, 3);
        cols.push_back(classify(h));
        if (cols.back().role != Role::None) {
            if (!cols.back().guessed) ++*known;  // a title line above the header is no header
        } else if (!h.empty()) {
            // A column nobody knows is still kept: under its own title.
            cols.back().role = Role::Extra;
            std::string title = f;
            if (cols.size() == 1 && title.starts_with("\xEF\xBB\xBF")) title.erase(0, 3);
            cols.back().title = std::move(title);
        }
    }
    return cols;
}

// Google puts several values of one kind into one cell, joined by " ::: ".
std::vector<std::string> values(const std::string& cell) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = cell.find(" ::: ", start);
        out.push_back(cell.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 5;
    }
    return out;
}

ContactDraft draftOf(const std::vector<Column>& cols, const CsvRecord& r) {
    ContactDraft d;
    std::map<int, std::string> typeOf;  // group -> its label cell
    for (std::size_t i = 0; i < cols.size() && i < r.fields.size(); ++i)
        if (cols[i].role == Role::EmailType || cols[i].role == Role::PhoneType || cols[i].role == Role::AddressType)
            typeOf[cols[i].group + (cols[i].role == Role::EmailType ? 1000 : 0)] = r.fields[i];

    std::map<int, ContactDraft::Address> addresses;
    const auto append = [](std::string& to, const std::string& v, const char* sep) {
        if (v.empty()) return;
        if (!to.empty()) to += sep;
        to += v;
    };
    for (std::size_t i = 0; i < cols.size() && i < r.fields.size(); ++i) {
        const Column& c = cols[i];
        const std::string& v = r.fields[i];
        if (v.empty()) continue;
        switch (c.role) {
        case Role::None: case Role::EmailType: case Role::PhoneType: case Role::AddressType: break;
        case Role::Extra: {
            // The defaults mail programs fill every row with say nothing of the contact.
            const std::string f = foldedText(v);
            if (f != "normal" && f != "false" && f != "unspecified" && f != "* mycontacts" && f != "0")
                d.extras.push_back(c.title + ": " + v);
            break;
        }
        case Role::FullName: append(d.fullName, v, " "); break;
        case Role::Prefix: d.prefix = v; break;
        case Role::Given: d.given = v; break;
        case Role::Middle: d.middle = v; break;
        case Role::Family: d.family = v; break;
        case Role::Suffix: d.suffix = v; break;
        case Role::Nickname: d.nickname = v; break;
        case Role::Organization: if (d.organization.empty()) d.organization = v; break;
        case Role::Department: d.department = v; break;
        case Role::JobTitle: d.jobTitle = v; break;
        case Role::Notes: append(d.notes, v, " "); break;
        case Role::Gender: d.gender = v; break;
        case Role::Cpf: d.cpf = v; break;
        case Role::Cnpj: d.cnpj = v; break;
        case Role::StateRegistration: d.stateRegistration = v; break;
        case Role::TradeName: d.tradeName = v; break;
        case Role::EmailValue: {
            const auto t = typeOf.find(c.group + 1000);
            const std::string label = t == typeOf.end() ? std::string() : t->second;
            for (const std::string& m : values(v))
                d.emails.push_back({m, c.kind != Kind::Unknown ? c.kind : kindFromLabel(label),
                                    c.preferred || label.starts_with("*")});
            break;
        }
        case Role::PhoneValue: {
            const auto t = typeOf.find(c.group);
            const Kind k = c.kind != Kind::Unknown || t == typeOf.end() ? c.kind : kindFromLabel(t->second);
            for (const std::string& p : values(v)) d.phones.push_back({p, k});
            break;
        }
        case Role::AddressPart: {
            ContactDraft::Address& a = addresses[c.group];
            if (c.kind != Kind::Unknown) a.kind = c.kind;
            else if (const auto t = typeOf.find(c.group); t != typeOf.end()) a.kind = kindFromLabel(t->second);
            // Of Google's several values in a cell only the first address is kept whole.
            const std::string first = values(v).front();
            switch (c.part) {
            case Part::Street: append(a.street, first, ", "); break;
            case Part::Street2: append(a.street2, first, ", "); break;
            case Part::PoBox: append(a.street2, "Caixa Postal " + first, ", "); break;
            case Part::Neighborhood: a.neighborhood = first; break;
            case Part::City: a.city = first; break;
            case Part::Region: a.region = first; break;
            case Part::PostalCode: a.postalCode = first; break;
            case Part::Country: a.country = first; break;
            case Part::Formatted: break;  // used below when the parts are missing
            }
            break;
        }
        }
    }
    // A formatted address stands in for the parts only when there are none.
    for (std::size_t i = 0; i < cols.size() && i < r.fields.size(); ++i) {
        const Column& c = cols[i];
        if (c.role != Role::AddressPart || c.part != Part::Formatted || r.fields[i].empty()) continue;
        ContactDraft::Address& a = addresses[c.group];
        if (a.empty()) a.street = values(r.fields[i]).front();
    }
    for (auto& [group, a] : addresses) d.addresses.push_back(std::move(a));
    return d;
}

bool blankRow(const CsvRecord& r) {
    for (const std::string& f : r.fields)
        for (const char ch : f)
            if (ch != ' ' && ch != '\t') return false;
    return true;
}

}  // namespace

common::Result<ContactImport> importContactsCsv(std::string_view bytes, common::Moment today) {
    ContactImport out;
    if (bytes.size() > kMaxCsvBytes)
        return common::Error{"O arquivo tem mais de " + std::to_string(kMaxCsvBytes >> 20) +
                             " MB; uma lista de contatos não chega a tanto, e nada foi importado."};
    const std::string text = decodeText(bytes);

    // The header is the first of the early rows that names at least two known columns, or
    // one when it has a single column. Rows come one by one: a file never stands whole in
    // memory as fields.
    constexpr std::size_t kHeaderSearch = 10;
    std::size_t seen = 0;
    bool haveHeader = false;
    std::vector<Column> cols;
    std::optional<std::string> refusal;
    readCsv(text, detectDelimiter(text), [&](CsvRecord&& r) {
        std::size_t length = 0;
        for (const std::string& f : r.fields) length += f.size() + 1;
        if (length > kMaxCsvRecordBytes) {
            refusal = "Uma linha do arquivo passa de " + std::to_string(kMaxCsvRecordBytes >> 20) +
                      " MB; uma lista de contatos não tem linhas assim, e nada foi importado.";
            return false;
        }
        if (!haveHeader) {
            if (seen++ >= kHeaderSearch) return false;
            int known = 0;
            std::vector<Column> c = classifyRow(r, &known);
            if (known >= 2 || (known == 1 && r.fields.size() == 1)) {
                haveHeader = true;
                cols = std::move(c);
            }
            return true;
        }
        if (r.broken) {
            out.unreadLines.push_back(r.line);
            return true;
        }
        if (blankRow(r)) return true;
        const ContactDraft d = draftOf(cols, r);
        if (d.empty()) {
            out.unreadLines.push_back(r.line);
            return true;
        }
        if (out.entries.size() >= kMaxImportedContacts) {
            refusal = "O arquivo tem mais de " + std::to_string(kMaxImportedContacts) +
                      " contatos; uma lista de contatos não chega a tanto, e nada foi importado.";
            return false;
        }
        out.entries.push_back(toCatalogEntry(d, today, &out.replacedCharacters, {}, {}, &out.cutFields));
        return true;
    });
    if (refusal) return common::Error{std::move(*refusal)};
    if (!haveHeader)
        return common::Error{"O arquivo não tem uma linha de títulos de colunas de contatos (como \"Nome\", "
                             "\"E-mail\" ou \"Telefone\"); nada foi importado."};
    return out;
}

}  // namespace interchange
