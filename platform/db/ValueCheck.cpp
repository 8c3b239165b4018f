#include "ValueCheck.h"

#include "Decimal.h"
#include "FbApi.h"
#include "Query.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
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
        {QStringLiteral("ORD"), QStringLiteral("da ordem")},      {QStringLiteral("VEI"), QStringLiteral("do veículo")},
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

QString keepWindows1252(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool par = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString c = text.mid(i, par ? 2 : 1);
        if (par) ++i;
        if (fitsWindows1252(c)) out += c;
    }
    return out;
}

QString charsetRefusal(const QString& fieldName, const QString& character)
{
    return QStringLiteral("O campo \"%1\" tem um caractere que o banco de dados não guarda: \"%2\".\n"
                          "Apague-o ou troque-o por uma letra ou um sinal comum (emojis e símbolos especiais "
                          "não são aceitos).")
        .arg(fieldName, character);
}

QString lengthRefusal(const QString& fieldName, int maxChars, const QString& text)
{
    return QStringLiteral("O campo \"%1\" aceita até %2 caracteres; o texto informado tem %3: \"%4\".")
        .arg(fieldName)
        .arg(maxChars)
        .arg(text.size())
        .arg(mostra(text));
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
            return charsetRefusal(nomeDoCampo(), fora);
        // The engine drops blanks beyond the column's length: only the rest must fit.
        qsizetype usados = texto.size();
        while (usados > 0 && texto[usados - 1] == QLatin1Char(' ')) --usados;
        if (c.type != 261 && c.length > 0 && usados > c.length)
            return lengthRefusal(nomeDoCampo(), c.length, texto);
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

void checkTypedLengths(Database& db, const QString& table, const std::vector<std::pair<QString, QString>>& typed)
{
    if (typed.empty()) return;
    const auto& cols = db.columnInfo(table);
    for (const auto& [field, texto] : typed) {
        const Database::ColumnInfo* c = colunaDe(cols, field);
        if (!c || (c->type != 14 && c->type != 37) || c->length <= 0) continue;
        // Only the blanks typed at its end are dropped, never those a cleaning made.
        qsizetype usados = texto.size();
        while (usados > 0 && texto[usados - 1] == QLatin1Char(' ')) --usados;
        if (usados > c->length)
            throw ValueRefused(lengthRefusal(nomeNaRecusa(table, field, QString()), c->length, texto), table, field);
    }
}

namespace {

// The items of a list in parentheses, split at the commas outside inner parentheses and quotes.
QStringList itensDaLista(const QString& lista)
{
    QStringList itens;
    QString atual;
    int nivel = 0;
    bool aspas = false;
    for (const QChar c : lista) {
        if (c == QLatin1Char('\'')) aspas = !aspas;
        else if (!aspas && c == QLatin1Char('(')) ++nivel;
        else if (!aspas && c == QLatin1Char(')')) --nivel;
        if (!aspas && nivel == 0 && c == QLatin1Char(',')) {
            itens << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    itens << atual.trimmed();
    return itens;
}

// The table and column a parameter stands for in the program's own statements.
std::pair<QString, QString> colunaDoParametro(const QString& sql, const QString& param)
{
    const QString p = QRegularExpression::escape(param);
    static const QRegularExpression insert(
        QStringLiteral("^\\s*(?:UPDATE\\s+OR\\s+)?INSERT\\s+INTO\\s+(\\w+)\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = insert.match(sql); m.hasMatch()) {
        const QStringList colunas = itensDaLista(m.captured(2));
        // The values' list ends at its own closing parenthesis (a MATCHING may follow).
        QString valores = m.captured(3);
        int nivel = 0;
        for (qsizetype i = 0; i < valores.size(); ++i) {
            if (valores[i] == QLatin1Char('(')) ++nivel;
            else if (valores[i] == QLatin1Char(')') && nivel-- == 0) {
                valores.truncate(i);
                break;
            }
        }
        const QStringList itens = itensDaLista(valores);
        for (qsizetype i = 0; i < itens.size() && i < colunas.size(); ++i)
            if (itens[i].compare(QLatin1Char(':') + param, Qt::CaseInsensitive) == 0) return {m.captured(1), colunas[i]};
    }
    static const QRegularExpression tabela(QStringLiteral("\\b(?:UPDATE|FROM|INTO)\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString t = tabela.match(sql).captured(1);
    const QRegularExpression comparacao(
        QStringLiteral("([\\w$.]+)\\s*(?:=|<>|>=|<=|>|<|LIKE|CONTAINING|STARTING\\s+WITH)\\s*(?:UPPER\\s*\\(\\s*)?:") + p +
            QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = comparacao.match(sql); m.hasMatch()) {
        QString coluna = m.captured(1);
        coluna = coluna.mid(coluna.lastIndexOf(QLatin1Char('.')) + 1);
        return {t, coluna};
    }
    return {t, QString()};
}

// The database's own character set (its columns' unless they say otherwise).
int conjuntoDoBanco(Database& db)
{
    static thread_local const Database* ultimo = nullptr;
    static thread_local quint64 geracao = 0;
    static thread_local int conjunto = 0;
    if (ultimo != &db || geracao != fb::columnsGeneration()) {
        Query q(db, QStringLiteral("SELECT COALESCE(c.RDB$CHARACTER_SET_ID, 0) FROM RDB$DATABASE d "
                                   "LEFT JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_NAME = d.RDB$CHARACTER_SET_NAME"), {});
        q.Open();
        conjunto = q.Eof() ? 0 : q.value(0).toInt();
        q.Close();
        ultimo = &db;
        geracao = fb::columnsGeneration();
    }
    return conjunto;
}

} // namespace

void checkTextParam(Database& db, const QString& sql, const QString& param, const QString& text, int maxChars, bool writes)
{
    QString fora;
    const bool cabe = fitsWindows1252(text, &fora);
    // Units of UTF-16 are never fewer than characters: most texts end here.
    if (cabe && (!writes || maxChars <= 0 || text.size() <= maxChars)) return;
    const auto [tabela, coluna] = colunaDoParametro(sql, param);
    const Database::ColumnInfo* c = tabela.isEmpty() || coluna.isEmpty() ? nullptr : colunaDe(db.columnInfo(tabela), coluna);
    const auto nome = [&] { return nomeNaRecusa(tabela, coluna.isEmpty() ? param : coluna, QString()); };
    const QString campo = coluna.isEmpty() ? param : coluna;
    if (!cabe && (c ? c->charset == kWin1252 : conjuntoDoBanco(db) == kWin1252))
        throw ValueRefused(charsetRefusal(nome(), fora), tabela, campo);
    if (!writes || maxChars <= 0) return;
    qsizetype usados = text.size();
    while (usados > 0 && text[usados - 1] == QLatin1Char(' ')) --usados;
    if (text.left(usados).toUcs4().size() > maxChars) throw ValueRefused(lengthRefusal(nome(), maxChars, text), tabela, campo);
}

} // namespace vk::db
