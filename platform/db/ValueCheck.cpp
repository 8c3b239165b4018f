#include "ValueCheck.h"

#include "Decimal.h"
#include "FbApi.h"
#include "Query.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace vk::db {

namespace {

// The characters of Windows-1252 at 0x80..0x9F (the others of 0x00..0xFF are Latin-1's).
constexpr char16_t kCp1252Extra[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                     0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

constexpr int kWin1252 = 53;

QMutex& captionsMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, QString>& captions()
{
    static QHash<QString, QString> c;
    return c;
}

QString key(const QString& table, const QString& field)
{
    return table.trimmed().toUpper() + QLatin1Char('.') + field.trimmed().toUpper();
}

// The parts of the program's column names, in words.
const QHash<QString, QString>& palavras()
{
    static const QHash<QString, QString> p = {
        {QStringLiteral("NOM"), QStringLiteral("nome")},          {QStringLiteral("NOME"), QStringLiteral("nome")},
        {QStringLiteral("APE"), QStringLiteral("apelido")},       {QStringLiteral("DES"), QStringLiteral("descrição")},
        {QStringLiteral("DESC"), QStringLiteral("descrição")},    {QStringLiteral("END"), QStringLiteral("endereço")},
        {QStringLiteral("ENDERECO"), QStringLiteral("endereço")}, {QStringLiteral("CID"), QStringLiteral("cidade")},
        {QStringLiteral("CIDADE"), QStringLiteral("cidade")},     {QStringLiteral("BAI"), QStringLiteral("bairro")},
        {QStringLiteral("BAIRRO"), QStringLiteral("bairro")},     {QStringLiteral("FON"), QStringLiteral("telefone")},
        {QStringLiteral("FONE"), QStringLiteral("telefone")},     {QStringLiteral("VLR"), QStringLiteral("valor")},
        {QStringLiteral("QTD"), QStringLiteral("quantidade")},    {QStringLiteral("COD"), QStringLiteral("código")},
        {QStringLiteral("OBS"), QStringLiteral("observação")},    {QStringLiteral("UNI"), QStringLiteral("unitário")},
        {QStringLiteral("MER"), QStringLiteral("da mercadoria")}, {QStringLiteral("PRO"), QStringLiteral("do produto")},
        {QStringLiteral("CLI"), QStringLiteral("do cliente")},    {QStringLiteral("VEN"), QStringLiteral("de venda")},
        {QStringLiteral("TOT"), QStringLiteral("total")},         {QStringLiteral("SUB"), QStringLiteral("sub")},
        {QStringLiteral("NRO"), QStringLiteral("número")},        {QStringLiteral("DATA"), QStringLiteral("data")},
        {QStringLiteral("DT"), QStringLiteral("data")},           {QStringLiteral("EMAIL"), QStringLiteral("e-mail")},
        {QStringLiteral("EMAIEL"), QStringLiteral("e-mail")},     {QStringLiteral("RAZAO"), QStringLiteral("razão social")},
        {QStringLiteral("FANTASIA"), QStringLiteral("nome fantasia")}, {QStringLiteral("NUMERO"), QStringLiteral("número")},
        {QStringLiteral("COMPLEMENTO"), QStringLiteral("complemento")}, {QStringLiteral("REFERENCIA"), QStringLiteral("referência")},
        {QStringLiteral("CONTATO"), QStringLiteral("contato")},   {QStringLiteral("CONTA"), QStringLiteral("conta")},
        {QStringLiteral("CODIGO"), QStringLiteral("código")},     {QStringLiteral("DESCRICAO"), QStringLiteral("descrição")},
        {QStringLiteral("OBSERVACAO"), QStringLiteral("observação")}, {QStringLiteral("QUANTIDADE"), QStringLiteral("quantidade")},
        {QStringLiteral("TELEFONE"), QStringLiteral("telefone")}, {QStringLiteral("PRECO"), QStringLiteral("preço")},
    };
    return p;
}

QString emPalavras(const QString& field)
{
    QStringList out;
    for (const QString& parte : field.trimmed().toUpper().split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        const auto it = palavras().constFind(parte);
        out << (it != palavras().cend() ? *it : parte.toLower());
    }
    return out.join(QLatin1Char(' '));
}

QString mostra(QString t)
{
    if (t.size() > 40) t = t.left(37) + QStringLiteral("...");
    return t;
}

} // namespace

bool fitsWindows1252(const QString& text, QString* firstOutside)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bool ok = c < 0x80 || (c >= 0xA0 && c <= 0xFF);
        for (qsizetype k = 0; !ok && k < qsizetype(std::size(kCp1252Extra)); ++k) ok = c == kCp1252Extra[k];
        if (!ok) {
            if (firstOutside) {
                const bool par = text[i].isHighSurrogate() && i + 1 < text.size();
                *firstOutside = text.mid(i, par ? 2 : 1);
            }
            return false;
        }
    }
    return true;
}

void setFieldCaption(const QString& table, const QString& field, const QString& caption)
{
    const QMutexLocker lock(&captionsMutex());
    if (caption.trimmed().isEmpty()) return;
    captions().insert(key(table, field), caption.trimmed());
}

QString fieldCaption(const QString& table, const QString& field)
{
    {
        const QMutexLocker lock(&captionsMutex());
        const auto it = captions().constFind(key(table, field));
        if (it != captions().cend()) return *it;
    }
    return emPalavras(field);
}

namespace {

// 10 to the power n, as std::pow gives it (the powers of ten up to 1e22 are exact doubles), from a
// table for the scales columns have: this runs for every number stored.
double potenciaDeDez(int n) // double: a range
{
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9, // double: a range
                                            1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return n >= 0 && n < int(std::size(kPotencias)) ? kPotencias[n] : std::pow(10.0, n);
}

// Why the text cannot go into the column; the field's name is only made for a refusal (most
// values fit, and this runs for every value stored).
template <typename Nome>
QString refusalFor(const Database::ColumnInfo& c, const QVariant& value, Nome&& nomeDoCampo)
{
    if (value.isNull() || value.typeId() != QMetaType::QString) return {};
    const QString texto = value.toString();
    if (texto.isEmpty()) return {};
    const bool textoCol = c.type == 14 || c.type == 37 || (c.type == 261 && c.subType == 1);
    if (textoCol) {
        QString fora;
        if (c.charset == kWin1252 && !fitsWindows1252(texto, &fora))
            return QStringLiteral("O campo \"%1\" tem um caractere que o banco de dados não guarda: \"%2\".\n"
                                  "Apague-o ou troque-o por uma letra ou um sinal comum (emojis e símbolos especiais "
                                  "não são aceitos).")
                .arg(nomeDoCampo(), fora);
        // The engine drops blanks beyond the column's length: only the rest must fit.
        qsizetype usados = texto.size();
        while (usados > 0 && texto[usados - 1] == QLatin1Char(' ')) --usados;
        if (c.type != 261 && c.length > 0 && usados > c.length)
            return QStringLiteral("O campo \"%1\" aceita até %2 caracteres; o texto informado tem %3: \"%4\".")
                .arg(nomeDoCampo())
                .arg(c.length)
                .arg(texto.size())
                .arg(mostra(texto));
        return {};
    }
    const bool inteiro = c.type == 7 || c.type == 8 || c.type == 16;
    const bool flutuante = c.type == 10 || c.type == 27;
    if (!inteiro && !flutuante) return {};
    if (texto.trimmed().isEmpty()) return {};
    const auto d = Decimal::fromString(texto);
    double v = 0; // double: only its range is looked at
    if (d) {
        if (!inteiro) return {};
        v = d->toDouble();
    } else {
        bool okDouble = false;
        v = texto.trimmed().toDouble(&okDouble);
        if (!okDouble)
            return QStringLiteral("O campo \"%1\" deve ser um número: \"%2\" não é um número.").arg(nomeDoCampo(), mostra(texto));
    }
    if (inteiro) {
        // The stored units: the value with the column's decimals.
        const double limite = c.type == 7 ? 32767.0 : c.type == 8 ? 2147483647.0 : 9.2e18; // double: a range
        if (!std::isfinite(v) || std::fabs(v) * potenciaDeDez(-c.scale) > limite) // double: a range
            return QStringLiteral("O campo \"%1\" não aceita um número deste tamanho: \"%2\".").arg(nomeDoCampo(), mostra(texto));
    }
    return {};
}

// The field as a refusal names it: the caption given, else the one set for it, else its name in words.
QString nomeNaRecusa(const QString& table, const QString& field, const QString& caption)
{
    QString nome = caption.trimmed();
    if (nome.isEmpty()) nome = fieldCaption(table, field);
    nome.remove(QLatin1Char(':'));
    return nome;
}

const Database::ColumnInfo* colunaDe(const std::map<QString, Database::ColumnInfo>& cols, const QString& field)
{
    auto it = cols.find(field);
    if (it == cols.end()) it = cols.find(field.trimmed().toUpper());
    return it == cols.end() ? nullptr : &it->second;
}

} // namespace

QString valueRefusal(Database& db, const QString& table, const QString& field, const QVariant& value, const QString& caption)
{
    const Database::ColumnInfo* c = colunaDe(db.columnInfo(table), field);
    if (!c) return {};
    return refusalFor(*c, value, [&] { return nomeNaRecusa(table, field, caption); });
}

void checkValues(Database& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& values)
{
    if (values.empty()) return;
    // The columns of the last few field lists checked (per thread), by connection, table and the
    // names as given: rows stored one after another, or a row and its trace rows in turns, look
    // their columns up once. Any structure change or closed connection makes them stale.
    struct Lista {
        const Database* db = nullptr;
        quint64 geracao = 0;
        QString table;
        std::vector<QString> fields;
        std::vector<std::optional<Database::ColumnInfo>> cols;
    };
    constexpr size_t kListas = 8;
    static thread_local std::vector<Lista> listas; // most recent first
    const quint64 geracao = fb::columnsGeneration();
    const auto mesma = [&](const Lista& l) {
        if (l.db != &db || l.geracao != geracao || l.fields.size() != values.size() || l.table != table) return false;
        for (size_t i = 0; i < values.size(); ++i)
            if (l.fields[i] != values[i].first) return false;
        return true;
    };
    auto lista = std::find_if(listas.begin(), listas.end(), mesma);
    if (lista == listas.end()) {
        const auto& cols = db.columnInfo(table); // once for the row
        Lista l;
        l.db = &db;
        l.geracao = geracao;
        l.table = table;
        for (const auto& par : values) {
            l.fields.push_back(par.first);
            const Database::ColumnInfo* c = colunaDe(cols, par.first);
            l.cols.push_back(c ? std::optional<Database::ColumnInfo>(*c) : std::nullopt);
        }
        if (listas.size() >= kListas) listas.pop_back();
        listas.insert(listas.begin(), std::move(l));
        lista = listas.begin();
    } else if (lista != listas.begin()) {
        std::rotate(listas.begin(), lista, lista + 1);
        lista = listas.begin();
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& c = lista->cols[i];
        if (!c) continue;
        const auto& [field, value] = values[i];
        const QString motivo = refusalFor(*c, value, [&] { return nomeNaRecusa(table, field, QString()); });
        if (!motivo.isEmpty()) throw ValueRefused(motivo, table, field);
    }
}

} // namespace vk::db
