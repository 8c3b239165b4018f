#include "EstruturaSintegra.h"

#include <QDate>

#include <map>
#include <vector>

namespace vk::test::sintegra {

namespace {

struct Campo {
    const char* nome;
    int inicio; // 1-based, as the manual counts
    int tamanho;
    char tipo;  // 'N' digits, 'X' anything, 'D' a date AAAAMMDD, 'M' a month MMAAAA
};

// Convênio ICMS 57/95, Manual de Orientação, the field tables of each record type.
const std::map<QString, std::vector<Campo>>& leiaute()
{
    static const std::map<QString, std::vector<Campo>> l{
        {"10", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"contribuinte", 31, 35, 'X'}, {"municipio", 66, 30, 'X'},
                {"uf", 96, 2, 'X'}, {"fax", 98, 10, 'N'}, {"data inicial", 108, 8, 'D'}, {"data final", 116, 8, 'D'},
                {"convenio", 124, 1, 'X'}, {"natureza", 125, 1, 'X'}, {"finalidade", 126, 1, 'X'}}},
        {"11", {{"tipo", 1, 2, 'N'}, {"logradouro", 3, 34, 'X'}, {"numero", 37, 5, 'N'}, {"complemento", 42, 22, 'X'},
                {"bairro", 64, 15, 'X'}, {"cep", 79, 8, 'N'}, {"contato", 87, 28, 'X'}, {"telefone", 115, 12, 'N'}}},
        {"50", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"data", 31, 8, 'D'}, {"uf", 39, 2, 'X'},
                {"modelo", 41, 2, 'N'}, {"serie", 43, 3, 'X'}, {"numero", 46, 6, 'N'}, {"cfop", 52, 4, 'N'}, {"emitente", 56, 1, 'X'},
                {"valor total", 57, 13, 'N'}, {"base icms", 70, 13, 'N'}, {"icms", 83, 13, 'N'}, {"isenta", 96, 13, 'N'},
                {"outras", 109, 13, 'N'}, {"aliquota", 122, 4, 'N'}, {"situacao", 126, 1, 'X'}}},
        {"54", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"modelo", 17, 2, 'N'}, {"serie", 19, 3, 'X'}, {"numero", 22, 6, 'N'},
                {"cfop", 28, 4, 'N'}, {"cst", 32, 3, 'X'}, {"item", 35, 3, 'N'}, {"produto", 38, 14, 'X'}, {"quantidade", 52, 11, 'N'},
                {"valor", 63, 12, 'N'}, {"desconto", 75, 12, 'N'}, {"base icms", 87, 12, 'N'}, {"base st", 99, 12, 'N'},
                {"ipi", 111, 12, 'N'}, {"aliquota", 123, 4, 'N'}}},
        {"60M", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"data", 4, 8, 'D'}, {"serie", 12, 20, 'X'}, {"ordem", 32, 3, 'N'},
                 {"modelo", 35, 2, 'X'}, {"coo inicial", 37, 6, 'N'}, {"coo final", 43, 6, 'N'}, {"crz", 49, 6, 'N'}, {"cro", 55, 3, 'N'},
                 {"venda bruta", 58, 16, 'N'}, {"gt", 74, 16, 'N'}, {"brancos", 90, 37, 'X'}}},
        {"60A", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"data", 4, 8, 'D'}, {"serie", 12, 20, 'X'}, {"situacao", 32, 4, 'X'},
                 {"valor", 36, 12, 'N'}, {"brancos", 48, 79, 'X'}}},
        {"60I", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"data", 4, 8, 'D'}, {"serie", 12, 20, 'X'}, {"modelo", 32, 2, 'X'},
                 {"coo", 34, 6, 'N'}, {"item", 40, 3, 'N'}, {"produto", 43, 14, 'X'}, {"quantidade", 57, 13, 'N'},
                 {"valor unitario", 70, 13, 'N'}, {"base icms", 83, 12, 'N'}, {"situacao", 95, 4, 'X'}, {"icms", 99, 12, 'N'},
                 {"brancos", 111, 16, 'X'}}},
        {"60R", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"mes ano", 4, 6, 'M'}, {"produto", 10, 14, 'X'}, {"quantidade", 24, 13, 'N'},
                 {"valor", 37, 16, 'N'}, {"base icms", 53, 16, 'N'}, {"situacao", 69, 4, 'X'}, {"brancos", 73, 54, 'X'}}},
        {"75", {{"tipo", 1, 2, 'N'}, {"data inicial", 3, 8, 'D'}, {"data final", 11, 8, 'D'}, {"produto", 19, 14, 'X'}, {"ncm", 33, 8, 'X'},
                {"descricao", 41, 53, 'X'}, {"unidade", 94, 6, 'X'}, {"aliquota ipi", 100, 5, 'N'}, {"aliquota icms", 105, 4, 'N'},
                {"reducao", 109, 5, 'N'}, {"base st", 114, 13, 'N'}}},
        {"90", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"registros tipo 90", 126, 1, 'N'}}},
    };
    return l;
}

// The check digits of a CNPJ (14 digits) or of a CPF (11 digits), mod 11 as the Receita
// Federal publishes them, written here apart from the program's own routine.
bool digitosConferem(const QString& numero)
{
    const int n = int(numero.size());
    if (n != 14 && n != 11) return false;
    auto digito = [&](int ate) {
        int soma = 0;
        for (int i = 0; i < ate; ++i) {
            const int peso = n == 14 ? (ate - i - 1) % 8 + 2 : ate + 1 - i;
            soma += numero[i].digitValue() * peso;
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return digito(n - 2) == numero[n - 2].digitValue() && digito(n - 1) == numero[n - 1].digitValue();
}

} // namespace

QString tipoDe(const QString& l) { return l.startsWith(QLatin1String("60")) ? l.left(3) : l.left(2); }

QStringList confere(const QStringList& linhas)
{
    QStringList erros;
    const QString ordem = QStringLiteral("10 11 50 54 60 75 90");
    int ultimo = -1;
    std::map<QString, int> contagem;
    for (int n = 0; n < linhas.size(); ++n) {
        const QString& l = linhas[n];
        if (l.size() != 126) erros << QStringLiteral("line %1: %2 characters").arg(n + 1).arg(l.size());
        const QString t = tipoDe(l);
        const auto it = leiaute().find(t);
        if (it == leiaute().end()) {
            erros << QStringLiteral("line %1: unknown type %2").arg(n + 1).arg(t);
            continue;
        }
        const int pos = ordem.indexOf(l.left(2));
        if (pos < ultimo) erros << QStringLiteral("line %1: type %2 out of order").arg(n + 1).arg(t);
        ultimo = pos;
        ++contagem[l.left(2)];
        for (const Campo& c : it->second) {
            const QString v = l.mid(c.inicio - 1, c.tamanho);
            bool ok = v.size() == c.tamanho;
            if (c.tipo == 'N' || c.tipo == 'D' || c.tipo == 'M')
                for (QChar ch : v) ok = ok && ch.isDigit();
            if (ok && c.tipo == 'D') ok = QDate::fromString(v, QStringLiteral("yyyyMMdd")).isValid();
            if (ok && c.tipo == 'M') ok = QDate::fromString(QStringLiteral("01") + v, QStringLiteral("ddMMyyyy")).isValid();
            // A participant is a CNPJ, or a CPF with three leading zeros; both with their check digits.
            if (ok && QLatin1String(c.nome) == QLatin1String("cnpj") && v != QString(14, QLatin1Char('0')))
                ok = digitosConferem(v) || (v.startsWith(QLatin1String("000")) && digitosConferem(v.mid(3)));
            if (!ok) erros << QStringLiteral("line %1 type %2 field %3: '%4'").arg(n + 1).arg(t, QLatin1String(c.nome), v);
        }
    }
    // Record 90: pairs of type and count from position 31, then "99" with every line of the file.
    for (const QString& l : linhas) {
        if (!l.startsWith(QLatin1String("90"))) continue;
        for (int p = 30; p + 10 <= 125; p += 10) {
            const QString tipo = l.mid(p, 2);
            if (tipo.trimmed().isEmpty()) break;
            const int total = l.mid(p + 2, 8).toInt();
            const int esperado = tipo == QLatin1String("99") ? int(linhas.size()) : contagem[tipo];
            if (total != esperado) erros << QStringLiteral("90: type %1 counts %2, the file has %3").arg(tipo).arg(total).arg(esperado);
        }
        if (l.mid(125, 1) != QString::number(contagem["90"])) erros << QStringLiteral("90: wrong number of type-90 records");
    }
    return erros;
}

} // namespace vk::test::sintegra
