/*
 * Turns a bank's return file into rows ready to settle, or into one refusal text for the whole
 * file. leArquivo cleans the bytes into lines, names the bank from the first line and picks a CNAB
 * 240 or 400 reader by bank and line width. The readers check header, trailer and record order,
 * cut the fields by position through Campos, look each slip up in BOLETOS and attach the bank's
 * texts. A damaged field throws a Recusa, which leArquivo catches, dropping the rows already read.
 * ocorrenciaDeBaixa and linhasParaBaixar then tell which rows pay a title.
 */
#include "LeituraRetorno.h"

#include <functional>

#include <base/frmfuncvkq.h>
#include <data/dtmReceber.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QMap>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace vk::retorno {

namespace {

// ---- The file as lines ----

// The lines of a file (single bytes), their ends and trailing blanks taken off: a line a bank
// or a mail program trimmed is read as if padded to its layout's width. What editors and old
// transfer programs add is taken off too: a UTF-8 byte-order mark (the rest is then read as
// UTF-8, one character a position), the end-of-file marks (Ctrl-Z) after the last line, and
// lines ended by CR alone are read as lines. A file in UTF-16 is named as such (`causa`).
QStringList linhasDoArquivo(const QString& caminho, bool& abriu, bool& finaisMisturados, QString& causa)
{
    // An unopened file, a UTF-16 file and an empty one all return no lines. The caller tells them
    // apart by testing abriu first, then causa, and only then the empty list.
    QFile f(caminho);
    abriu = f.open(QIODevice::ReadOnly);
    finaisMisturados = false;
    if (!abriu) return {};
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        causa = QStringLiteral("está gravado em UTF-16 (um editor de texto o converteu); os bancos gravam um byte por posição. "
                               "Use o arquivo como o banco o enviou");
        return {};
    }
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    // The three bytes of the mark must go before decoding, or every field of the header would be
    // read from the wrong positions.
    if (utf8) bytes.remove(0, 3);
    // Ctrl-Z after the last line, with the line ends around it (the last line's own end goes
    // anyway).
    while (!bytes.isEmpty() && (bytes.back() == '\x1A' || bytes.back() == '\r' || bytes.back() == '\n')) bytes.chop(1);
    // Latin-1 gives one character for each byte, so positions in the text equal positions in the
    // file. In a UTF-8 file an accented letter takes two bytes, and decoding brings it back to one
    // position.
    const QString texto = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    // CR alone ends every line (an old Mac editor): read as lines, never as one long line.
    const bool soCr = !texto.contains(QLatin1Char('\n')) && texto.contains(QLatin1Char('\r'));
    // With LF as the separator a CR LF file leaves a CR at the end of each piece; it is needed for
    // the count below and is taken off after it.
    QStringList l = texto.split(QLatin1Char(soCr ? '\r' : '\n'));
    // A bank writes every line with the same end: CR LF and LF together are a file edited or
    // joined by hand.
    int comCr = 0, semCr = 0;
    // The last piece is left out of the count, because its own line end was already removed with
    // the Ctrl-Z marks and it would look like a line ended by LF alone.
    if (!soCr)
        for (int i = 0; i + 1 < l.size(); ++i) (l[i].endsWith(QLatin1Char('\r')) ? comCr : semCr) += 1;
    // Three lines ended by CR LF and one by LF give 3 and 1, a mixed file; 4 and 0, or 0 and 4, is
    // a uniform one.
    finaisMisturados = comCr > 0 && semCr > 0;
    // This has to follow the count above, which needs the CRs. Only the right side is trimmed:
    // blanks at the left are part of the positions.
    for (QString& x : l) {
        while (!x.isEmpty() && (x.back() == QLatin1Char('\r') || x.back() == QLatin1Char(' '))) x.chop(1);
    }
    while (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
    // No blank line is left at the end, where it would count as a record after the trailer. A
    // blank line in the middle stays, so that line numbers still match the file, and the readers
    // refuse it because its fields do not convert or match.
    return l;
}

// A refusal: the file, and for a line its number and field.
struct Recusa {
    // The finished sentence for the user, in Portuguese. The readers throw it by value from any
    // depth, and leArquivo puts the file's name before it.
    QString texto;
};

QString nomeDoArquivo(const QString& caminho) { return QFileInfo(caminho).fileName(); }

// Records the layout marks as informative beside the details (a slip's Pix data and QR code,
// credit splits, e-mail and extra payer lines): no title in them, so they are passed over and the
// reading says which lines were. `qual` names the kind as the layout does ("tipo 2",
// "segmento Y").
struct Pulados {
    // One kind of skipped record: what it holds, and the 1-based numbers of the lines where it was
    // found, in file order.
    struct Grupo {
        QString descricao;
        QList<int> linhas;
    };
    // Keyed by the kind's name, so the notices come out sorted by that name and not by where the
    // kind first appeared.
    QMap<QString, Grupo> grupos;
    void anota(const QString& qual, const char* descricao, int linha)
    {
        // The first record of a kind creates its group here; later ones only add their line
        // number, since the description is the same for the same kind.
        Grupo& g = grupos[qual];
        g.descricao = QString::fromUtf8(descricao);
        g.linhas << linha;
    }
    QStringList avisos() const
    {
        QStringList r;
        for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
            const QList<int>& ls = it.value().linhas;
            QStringList ns;
            for (int n : ls) ns << QString::number(n);
            // Number agreement in Portuguese: the noun, "linha", both verbs and the final "s" all
            // depend on this one flag.
            const bool um = ls.size() == 1;
            r << QStringLiteral("%1 %2 do %3 (%4), %5 %6, não %7 títulos a baixar e %8 pulado%9.")
                     .arg(ls.size())
                     .arg(um ? QStringLiteral("registro") : QStringLiteral("registros"))
                     .arg(it.key(), it.value().descricao)
                     .arg(um ? QStringLiteral("linha") : QStringLiteral("linhas"), ns.join(QStringLiteral(", ")))
                     .arg(um ? QStringLiteral("traz") : QStringLiteral("trazem"))
                     .arg(um ? QStringLiteral("foi") : QStringLiteral("foram"))
                     .arg(um ? QString() : QStringLiteral("s"));
        }
        return r;
    }
};

// A record type a CNAB 400 layout defines beside the details, and what it holds.
struct TipoInformativo {
    // The record's first character. A zero here marks a slot of the fixed-size array that the
    // layout does not use, and informativo skips it.
    char tipo;
    const char* descricao;
};
using Informativos = std::array<TipoInformativo, 2>;
constexpr const char* kDadosPix = "dados do Pix do boleto";
constexpr const char* kRateio = "rateio de crédito";

Recusa recusaLinha(int linha, const QString& campo, int de, int ate, const QString& lido, const QString& porque)
{
    // What was read and the reason go into one arg call, so a percent sign with a digit in a
    // damaged field is not taken for a placeholder. The positions shown are 1-based with both ends
    // included, as the bank's manual counts them.
    return {QStringLiteral("Linha %1, campo %2 (posições %3 a %4): \"%5\" %6.").arg(linha).arg(campo).arg(de).arg(ate).arg(lido, porque)};
}

// A field of a fixed-width line (1-based, both ends included).
QString campo(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

// Accepts only the ASCII digits. A sign, a blank or a decimal point makes it false, which toInt
// and toLongLong alone would not ensure, as they accept a sign and blanks around the number.
bool soDigitos(const QString& s)
{
    // An empty field is not a number. Without this line the loop would run zero times and answer
    // true.
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// In cents: 9999999999 is 99.999.999,99, ten digits in all. The value fields are 13 or 15
// positions wide, so a damaged one can hold more.
constexpr qint64 kMaiorValorCentavos = 9999999999LL;

// Reads numbered fields of one line, stopping at the first that does not convert.
class Campos {
public:
    Campos(const QString& linha, int numero) : m_linha(linha), m_numero(numero) {}
    int inteiro(const char* nome, int de, int ate)
    {
        // The fields read this way are at most eight digits wide, so toInt cannot overflow. A
        // wider field would need another conversion, because toInt answers 0 on overflow without
        // any refusal.
        const QString s = campo(m_linha, de, ate);
        if (!soDigitos(s)) falha(nome, de, ate, s, QStringLiteral("não é um número"));
        return s.toInt();
    }
    // Money with two implied decimals, exact in cents.
    vk::Decimal valor(const char* nome, int de, int ate)
    {
        const QString s = campo(m_linha, de, ate);
        if (!soDigitos(s)) falha(nome, de, ate, s, QStringLiteral("não é um valor"));
        // Fifteen digits fit in 64 bits, so the conversion is exact before the ceiling is tested.
        // "000000000123450" becomes 123450 cents, that is 1234,50.
        return plausivel(nome, de, ate, s, s.toLongLong());
    }
    // An amount no slip can carry (above 99.999.999,99, the most a bar code holds) is a damaged
    // field, never money to settle.
    vk::Decimal plausivel(const char* nome, int de, int ate, const QString& lido, qint64 centavos) const
    {
        // The limit itself is still accepted; the first refused amount is 100.000.000,00.
        if (centavos > kMaiorValorCentavos)
            falha(nome, de, ate, lido, QStringLiteral("passa de 99.999.999,99, o maior valor de um boleto"));
        return vk::Decimal::fromUnits(centavos, 2);
    }
    // A date DDMMAAAA, or DDMMAA with the year in 2000.
    QDate dataEm(const char* nome, int de, int ate)
    {
        // The width of the field picks the form: "15032024" and "150324" both give 15 March 2024.
        // In another width, or with a character that is not a digit, the date stays invalid and
        // the field is refused.
        const QString s = campo(m_linha, de, ate);
        QDate d;
        if (soDigitos(s)) {
            if (s.size() == 8) d = QDate(s.mid(4, 4).toInt(), s.mid(2, 2).toInt(), s.left(2).toInt());
            else if (s.size() == 6) d = QDate(2000 + s.mid(4, 2).toInt(), s.mid(2, 2).toInt(), s.left(2).toInt());
        }
        // QDate also refuses days the calendar does not have, so 31 February ends here. Zeros and
        // blanks do too: a date that may be missing has to be tested by the caller before it is
        // read.
        if (!d.isValid()) falha(nome, de, ate, s, QStringLiteral("não é uma data"));
        return d;
    }
    // A date DDMMAAAA read year first (AAAAMMDD).
    QDate dataAnoPrimeiro(const char* nome, int de, int ate)
    {
        // "20240315" gives 15 March 2024. The only layout that asks for this form is the one with
        // geracaoAnoPrimeiro set, for its header.
        const QString s = campo(m_linha, de, ate);
        const QDate d = soDigitos(s) && s.size() == 8 ? QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.right(2).toInt()) : QDate();
        if (!d.isValid()) falha(nome, de, ate, s, QStringLiteral("não é uma data"));
        return d;
    }
    // A date of an event the file tells: never after the file was written (a credit date at most
    // `diasDepois` days after, the bank's float), nor more than five years before it (no slip is
    // still collected then). Outside that, the field is damaged, never a day to settle on.
    QDate dataDoArquivo(const char* nome, int de, int ate, const QDate& geracao, int diasDepois = 0)
    {
        // The header's date must have been read before, as both limits are counted from it. They
        // are inclusive: in a file written on 15/03/2024 with diasDepois 0, a date from 15/03/2019
        // to 15/03/2024 is accepted.
        const QDate d = dataEm(nome, de, ate);
        if (d > geracao.addDays(diasDepois))
            falha(nome, de, ate, campo(m_linha, de, ate),
                  QStringLiteral("é uma data posterior à geração do arquivo (%1)").arg(geracao.toString(QStringLiteral("dd/MM/yyyy"))));
        if (d < geracao.addYears(-5))
            falha(nome, de, ate, campo(m_linha, de, ate),
                  QStringLiteral("é uma data de mais de cinco anos antes da geração do arquivo (%1)").arg(geracao.toString(QStringLiteral("dd/MM/yyyy"))));
        return d;
    }
    // An amount the bank leaves blank when there is none (fee, rebate, discount, interest).
    vk::Decimal valorOpcional(const char* nome, int de, int ate)
    {
        // Only a field blank in all its positions reads as zero. One that is partly blank goes on
        // to valor and is refused, since its digits may have been lost.
        if (campo(m_linha, de, ate).trimmed().isEmpty()) return vk::Decimal::fromUnits(0, 2);
        return valor(nome, de, ate);
    }
    QString texto(int de, int ate) const { return campo(m_linha, de, ate); }
    // It never returns, which is why the readers can go on using a value right after the test that
    // calls it. The field name is UTF-8 text from the source and is decoded here.
    [[noreturn]] void falha(const char* nome, int de, int ate, const QString& lido, const QString& porque) const
    {
        throw recusaLinha(m_numero, QString::fromUtf8(nome), de, ate, lido, porque);
    }

private:
    // Kept by reference, so the string must outlive the Campos. The readers give it a named,
    // padded local declared just before it; passing the result of linha(i) directly would leave it
    // dangling.
    const QString& m_linha;
    int m_numero;
};

// ---- The slip of a record ----

struct Boleto {
    // Zero means no slip: chave 0 stops the search for a remark, and linhasParaBaixar does not
    // count such a row.
    int chave = 0, cliente = 0;
    QString nome;
    bool achado = false;
    // Empty optional and empty text differ: the first makes preencheBoleto run a query of its own,
    // the second says the title was already looked at and has no remark.
    std::optional<QString> obs; // the remark of its title, when read with the slip
};

Boleto procuraBoleto(TdtmReceber& receber, int banco, const QStringList& formas)
{
    Boleto b;
    // The written forms of the number are tried in the given order and the first one found wins,
    // so the most complete form should come first. An empty form is passed over, as it could match
    // a slip without a number.
    for (const QString& nn : formas) {
        if (nn.isEmpty()) continue;
        // The slip and its title's remark in one statement.
        const QVariantMap m = receber.primeiraLinha(
            QStringLiteral("BOLETOS"), QStringLiteral("NRO_BANCO = :b AND NOSSONUMERO = :n"), {{QStringLiteral("b"), banco}, {QStringLiteral("n"), nn}},
            QStringLiteral("CHAVEBOLETO, COD_CLI, NOMESACADO, (SELECT FIRST 1 C.OBS_TIT FROM CONTASARECEBER C WHERE C.COD_BARRAS = BOLETOS.CHAVEBOLETO "
                           "AND BOLETOS.CHAVEBOLETO > 0) AS OBS_TIT"));
        // No row for this form; the next one is tried with its own query, so a slip that is not
        // found costs one query for each form that is not empty.
        if (m.isEmpty()) continue;
        b.achado = true;
        // Set even when the column is null or blank, so that preencheBoleto does not ask a second
        // time.
        b.obs = m.value(QStringLiteral("OBS_TIT")).toString().trimmed();
        b.chave = m.value(QStringLiteral("CHAVEBOLETO")).toInt();
        b.cliente = m.value(QStringLiteral("COD_CLI")).toInt();
        b.nome = m.value(QStringLiteral("NOMESACADO")).toString().trimmed();
        return b;
    }
    // The row is still returned, with this fixed text in place of the payer's name and key 0, so
    // the user sees the payment whose slip is not in the database.
    b.nome = QString::fromUtf8(kBoletoNaoLocalizado);
    return b;
}

QString observacaoDoTitulo(TdtmReceber& receber, int chave)
{
    // A slip without a key has no title to look for, and the query is saved. The subselect in
    // procuraBoleto keeps the same rule with its test for a key above zero.
    if (chave <= 0) return {};
    return receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :k"), {{QStringLiteral("k"), chave}},
                                 QStringLiteral("OBS_TIT"))
        .value(QStringLiteral("OBS_TIT"))
        .toString()
        .trimmed();
}

void preencheBoleto(TdtmReceber& receber, LinhaRetorno& r, const Boleto& b)
{
    r.chaveBoleto = b.chave;
    r.codCli = b.cliente;
    r.nomeCli = b.nome;
    // Uses the remark that came with the slip, or reads it now. procuraBoleto brings it along,
    // while le400 and the search by key in le400Itau leave it unset and come to the second query.
    r.obsBoleto = b.obs ? *b.obs : observacaoDoTitulo(receber, b.chave);
}

// ---- CNAB 240 (FEBRABAN segments T and U) ----

enum class NossoNumero240 { QuatroFormas, Campo38a57, Itau41a49, Santander41a53 };
// Chooses where the texts of a row come from: the code lists on disk, the built-in Sicoob texts
// with those lists behind them, or the built-in Itaú occurrences with the lists' motives.
enum class Textos240 { Febraban, Sicoob, Itau };

// What a bank's CNAB 240 return reads differently from FEBRABAN's standard.
struct Layout240 {
    // The bank's short name as identificaBanco returns it. It must be the same text in both
    // places, or the file is recognised and then finds no layout.
    const char* chave;
    const char* codigoBanco;     // positions 1-3 of every record
    int nroBanco;                // BOLETOS.NRO_BANCO
    NossoNumero240 nossoNumero;
    int motivos;                 // motive codes of 2 from motivosDe
    Textos240 textos;
    bool ocorrenciaSacado;       // U 154-157 looked up in list A001
    int valorDe = 82;            // the title's face value (15 positions)
    int motivosDe = 214;
    int tarifaDe = 199;          // the fee charged (15 positions)
    // The batch trailer's record count: FEBRABAN's counts the batch header and trailer with the
    // details; the bank's own returns may count the details alone.
    bool loteSoDetalhes = false;
};

// The fields are filled by position, so a new field of Layout240 belongs at the end, with a
// default. A bank that gives no more than the first seven takes the face value at 82-96, the
// motives from 214 and the fee at 199-213.
const Layout240 kLayouts240[] = {
    {"BB", "001", 1, NossoNumero240::QuatroFormas, 5, Textos240::Febraban, true},
    {"CEF", "104", 104, NossoNumero240::QuatroFormas, 5, Textos240::Febraban, true},
    {"SICOB", "756", 756, NossoNumero240::Campo38a57, 5, Textos240::Sicoob, false},
    {"ITAU", "341", 341, NossoNumero240::Itau41a49, 4, Textos240::Itau, false},
    // Banrisul: FEBRABAN's T and U, its number (with the NC digits) from 38.
    {"BANRISUL", "041", 41, NossoNumero240::Campo38a57, 5, Textos240::Febraban, true},
    // Santander's T: number in 13 at 41-53, due date 70-77, face value 78-92, motives 209-218;
    // its returns count in the batch trailer the T, U and Y records without header and trailer.
    {"SANTANDER", "033", 33, NossoNumero240::Santander41a53, 5, Textos240::Febraban, false, 78, 209, 194, true},
};

// Null means the bank has no 240 layout here; leArquivo then tries the 400 readers.
const Layout240* layout240(const QString& chave)
{
    for (const Layout240& l : kLayouts240)
        if (chave == QLatin1String(l.chave)) return &l;
    return nullptr;
}

QList<LinhaRetorno> le240(TdtmReceber& receber, const Layout240& lay, const QStringList& linhas, const ListasCodigos& listas,
                          const std::function<void()>& aCadaLinha, Pulados& pulados)
{
    constexpr int kLargura = 240;
    const QString banco = QLatin1String(lay.codigoBanco);
    // The width is tested over the whole file before anything is parsed, since padding would let
    // an overlong line through without cutting it.
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].size() > kLargura)
            throw Recusa{QStringLiteral("Linha %1: tem %2 posições, o leiaute tem %3.").arg(i + 1).arg(linhas[i].size()).arg(kLargura)};
    }
    // Pads the trimmed lines back to the full width, so that each position exists and a lost tail
    // reads as blanks. The result is a new string and has to be kept in a local while a Campos
    // uses it.
    const auto linha = [&](int i) { return linhas[i].leftJustified(kLargura, QLatin1Char(' ')); };
    // The file header: this bank's, a return ("2" at 143), and the day it was written.
    QDate geracao;
    {
        const QString h = linha(0);
        Campos c(h, 1);
        if (campo(h, 1, 3) != banco) c.falha("código do banco", 1, 3, campo(h, 1, 3), QStringLiteral("não é o banco do arquivo"));
        if (campo(h, 8, 8) != QLatin1String("0"))
            c.falha("tipo de registro", 8, 8, campo(h, 8, 8), QStringLiteral("não é o header do arquivo"));
        if (campo(h, 143, 143) != QLatin1String("2"))
            c.falha("código remessa/retorno", 143, 143, campo(h, 143, 143), QStringLiteral("não é um arquivo de retorno"));
        // The limit for the payment dates below. It is read in the header, so a file with a
        // damaged writing date is refused before any title is looked up.
        geracao = c.dataEm("data de geração do arquivo", 144, 151);
    }
    QList<LinhaRetorno> rows;
    // inicioLote is the index of the open batch's header, or -1 when no batch is open. It serves
    // both as the state of the walk and as the start for counting the batch.
    int lotes = 0, inicioLote = -1;
    bool fim = false;
    if (aCadaLinha) aCadaLinha();
    for (int i = 1; i < linhas.size(); ++i) {
        // Called once for each line: once for the header above, once in each turn, and once more
        // where a U segment is consumed. The calls add up to the number of lines, which suits a
        // progress bar.
        if (aCadaLinha) aCadaLinha();
        const QString l = linha(i);
        const int n = i + 1;
        Campos c(l, n);
        // The trailer must be the last record. Anything behind it suggests two files joined, and
        // the trailer's counts would not cover it.
        if (fim) throw Recusa{QStringLiteral("Linha %1: registro após o trailer do arquivo.").arg(n)};
        if (campo(l, 1, 3) != banco) c.falha("código do banco", 1, 3, campo(l, 1, 3), QStringLiteral("não é o banco do arquivo"));
        const QString tipo = campo(l, 8, 8);
        if (tipo == QLatin1String("1")) {
            // Batches cannot be nested: each header needs the trailer of the one before, or the
            // count below would mix two batches.
            if (inicioLote >= 0) throw Recusa{QStringLiteral("Linha %1: lote aberto sem o trailer do lote anterior.").arg(n)};
            inicioLote = i;
            ++lotes;
        } else if (tipo == QLatin1String("5")) {
            if (inicioLote < 0) throw Recusa{QStringLiteral("Linha %1: trailer de lote sem header de lote.").arg(n)};
            const int qtd = c.inteiro("quantidade de registros do lote", 18, 23);
            // Counted by position, header and trailer included. A batch header at index 1, two T
            // and U pairs at 2 to 5 and the trailer at 6 give 6 - 1 + 1 = 6 records.
            const int registros = i - inicioLote + 1;
            // With loteSoDetalhes the same batch may also declare 4, its details alone. Any other
            // number means lines lost or added, and the file is refused.
            if (qtd != registros && !(lay.loteSoDetalhes && qtd == registros - 2))
                throw Recusa{QStringLiteral("Linha %1: o lote tem %2 registros e o trailer do lote informa %3.").arg(n).arg(registros).arg(qtd)};
            inicioLote = -1;
        } else if (tipo == QLatin1String("9")) {
            if (inicioLote >= 0) throw Recusa{QStringLiteral("Linha %1: trailer do arquivo com um lote aberto.").arg(n)};
            const int qLotes = c.inteiro("quantidade de lotes do arquivo", 18, 23);
            const int qRegs = c.inteiro("quantidade de registros do arquivo", 24, 29);
            // The record count covers the whole file, its header and trailer too. The batch of six
            // records described above, plus those two, makes 8 records and 1 batch.
            if (qLotes != lotes || qRegs != linhas.size())
                throw Recusa{QStringLiteral("Linha %1: o arquivo tem %2 lotes e %3 registros e o trailer informa %4 e %5.")
                                 .arg(n).arg(lotes).arg(linhas.size()).arg(qLotes).arg(qRegs)};
            fim = true;
        } else if (tipo == QLatin1String("3")) {
            if (inicioLote < 0) throw Recusa{QStringLiteral("Linha %1: detalhe fora de um lote.").arg(n)};
            const QString seg = campo(l, 14, 14);
            // A U in its place is consumed together with its T further down, so one that arrives
            // here has lost the T that carries the slip's number.
            if (seg == QLatin1String("U")) throw Recusa{QStringLiteral("Linha %1: segmento U sem o segmento T.").arg(n)};
            if (seg != QLatin1String("T")) {
                // FEBRABAN's optional segment Y: the slip's Pix and QR code, e-mail, payer and guarantor.
                if (seg == QLatin1String("Y")) {
                    pulados.anota(QStringLiteral("segmento Y"), "dados complementares do título: Pix, e-mail, sacador", n);
                    continue;
                }
                c.falha("segmento", 14, 14, seg, QStringLiteral("não é um segmento do retorno"));
            }
            // The U must be the very next line. The payment is split over the two segments, number
            // and face value in T, amount and date in U, so a T alone cannot be settled.
            if (i + 1 >= linhas.size() || campo(linha(i + 1), 8, 8) != QLatin1String("3") || campo(linha(i + 1), 14, 14) != QLatin1String("U"))
                throw Recusa{QStringLiteral("Linha %1: segmento T sem o segmento U.").arg(n)};
            const QString u = linha(i + 1);
            // A reader of its own for the U segment, numbered one line further, so that a refusal
            // names the line where the damaged field really is.
            Campos cu(u, n + 1);
            if (campo(u, 1, 3) != banco) cu.falha("código do banco", 1, 3, campo(u, 1, 3), QStringLiteral("não é o banco do arquivo"));
            LinhaRetorno r;
            r.linhaArquivo = n;
            // The T segment's code selects the occurrence text and the motive table. The U segment
            // repeats a code, kept apart in codOcorrencia2, and for BB and CEF ocorrenciaDeBaixa
            // accepts either.
            r.codOcorrencia = c.inteiro("código de movimento", 16, 17);
            const QString nnCampo = c.texto(38, 57);
            QStringList formas;
            switch (lay.nossoNumero) {
            case NossoNumero240::QuatroFormas:
                // Four cuts of the same field, tried in this order: all of 38-57, then without its
                // last position, then the tail from 47 with and without its last position. The row
                // shows the first, whichever of them finds the slip.
                formas = {SoNumeros(nnCampo), SoNumeros(campo(l, 38, 56)), SoNumeros(campo(l, 47, 57)), SoNumeros(campo(l, 47, 56))};
                r.nossoNumero = formas.first();
                break;
            case NossoNumero240::Campo38a57:
                r.nossoNumero = SoNumeros(nnCampo);
                formas = {r.nossoNumero};
                break;
            case NossoNumero240::Itau41a49:
                r.nossoNumero = SoNumeros(campo(l, 41, 49));
                formas = {r.nossoNumero};
                break;
            case NossoNumero240::Santander41a53:
                // The 13 digits of the file; the slip keeps its 8 (7 and the digit).
                r.nossoNumero = SoNumeros(campo(l, 41, 53));
                // Tried first with all 13 digits and then with the last 8, so "0000012345678" also
                // finds a slip stored as "12345678". The row goes on showing the 13.
                formas = {r.nossoNumero, r.nossoNumero.right(8)};
                break;
            }
            r.leiaute = 240;
            // Fifteen positions with both ends, hence the 14: 82 to 96 in the standard, 78 to 92
            // for Santander.
            r.valorTit = c.valor("valor nominal do título", lay.valorDe, lay.valorDe + 14);
            // The fee of the occurrence; blank when the bank charged none.
            if (!c.texto(lay.tarifaDe, lay.tarifaDe + 14).trimmed().isEmpty())
                r.despesasCobranca = c.valor("valor da tarifa", lay.tarifaDe, lay.tarifaDe + 14);
            // Five is the most codes a layout may declare; a larger motivos in the table would
            // write past this array. Itaú declares four, and its fifth entry stays at 0.
            int motivos[5] = {};
            // Two positions for each code: from 214 they are 214-215, 216-217 and so on up to
            // 222-223. A blank pair gives code 0, which has no text.
            for (int m = 0; m < lay.motivos; ++m)
                motivos[m] = ListasCodigos::codigoDe(c.texto(lay.motivosDe + 2 * m, lay.motivosDe + 1 + 2 * m));
            r.codOcorrencia2 = cu.inteiro("código de movimento", 16, 17);
            // The amount paid must be there in digits, while the three amounts after it may be
            // left blank and then count as zero.
            r.vlrPago = cu.valor("valor pago", 78, 92);
            r.juros = cu.valorOpcional("juros, multa e encargos", 18, 32);
            r.desconto = cu.valorOpcional("desconto concedido", 33, 47);
            r.abatimento = cu.valorOpcional("abatimento concedido", 48, 62);
            // No days are allowed after the writing of the file, because the day of the occurrence
            // is already past when the bank reports it.
            r.dataPagto = cu.dataDoArquivo("data da ocorrência", 138, 145, geracao);
            const QString sacado = cu.texto(154, 157);
            r.complemOcor = cu.texto(181, 210).trimmed();
            // The texts are only for showing. Which rows are settled is decided later by the
            // numeric codes, so an empty text never stops a payment.
            if (lay.textos == Textos240::Febraban) {
                r.ocorrencia = listas.ocorrencia(r.codOcorrencia);
                r.ocorrencia2 = listas.ocorrencia(r.codOcorrencia2);
                for (int m = 0; m < lay.motivos; ++m) r.motivo[m] = listas.motivo(motivos[m], r.codOcorrencia);
            } else if (lay.textos == Textos240::Itau) {
                r.ocorrencia = ocorrenciaItau(r.codOcorrencia);
                r.ocorrencia2 = ocorrenciaItau(r.codOcorrencia2);
                // The motive depends on the occurrence as well as on its own number: the same
                // motive code means different things in different tables.
                for (int m = 0; m < lay.motivos; ++m) r.motivo[m] = listas.motivo(motivos[m], r.codOcorrencia);
            } else if (lay.textos == Textos240::Sicoob) {
                // Sicoob's own texts, else FEBRABAN's lists, which its layout follows.
                const auto ou = [](const QString& a, const QString& b) { return a.isEmpty() ? b : a; };
                // The bank's own wording comes first and the list on disk fills the gaps. Code 10,
                // for one, is not among the built-in Sicoob texts and is worded by the list.
                r.ocorrencia = ou(ocorrenciaSicoob(r.codOcorrencia), listas.ocorrencia(r.codOcorrencia));
                r.ocorrencia2 = ou(ocorrenciaSicoob(r.codOcorrencia2), listas.ocorrencia(r.codOcorrencia2));
                for (int m = 0; m < lay.motivos; ++m)
                    r.motivo[m] = ou(motivoSicoob(motivos[m], r.codOcorrencia), listas.motivo(motivos[m], r.codOcorrencia));
            }
            // Looked up only for the layouts that have the payer's code at 154-157 of the U
            // segment; for the others the field stays as it was.
            if (lay.ocorrenciaSacado) r.ocorrenciaA001 = listas.ocorrenciaSacado(ListasCodigos::codigoDe(sacado));
            preencheBoleto(receber, r, procuraBoleto(receber, lay.nroBanco, formas));
            rows << r;
            // The index moves past the U so that the next turn does not refuse it as an orphan.
            // The batch count is not disturbed, as it comes from positions and not from the turns
            // made.
            ++i; // the U segment
            if (aCadaLinha) aCadaLinha();
        } else {
            c.falha("tipo de registro", 8, 8, tipo, QStringLiteral("não é um registro do leiaute"));
        }
    }
    // A file cut short while being copied may end on a whole record and pass every other test;
    // only the missing trailer shows it.
    if (!fim) throw Recusa{QStringLiteral("Arquivo incompleto: falta o trailer do arquivo.")};
    return rows;
}

// ---- Itaú CNAB 400 ----

// The most days a credit date may follow the file's writing (the float the bank holds a payment).
constexpr int kFlutuacaoCredito = 30;

// Itaú's records beside the details: the slip's Pix data (3) and credit splits (4).
constexpr Informativos kInformativosItau = {{{'3', kDadosPix}, {'4', kRateio}}};

// A record type the layout marks as informative: noted and passed over.
bool informativo(const Informativos& tipos, const QString& tipo, int linha, Pulados& pulados)
{
    // The zero test skips the unused slots of the array. Without it their null description would
    // be in play for a record starting with a NUL character.
    for (const TipoInformativo& t : tipos)
        if (t.tipo != 0 && tipo == QChar::fromLatin1(t.tipo)) {
            pulados.anota(QStringLiteral("tipo ") + tipo, t.descricao, linha);
            return true;
        }
    return false;
}

// Itaú's 400 layout has a reader of its own, apart from le400, because its trailer counts, credit
// date, error codes and search by the slip's key have no place in Layout400.
QList<LinhaRetorno> le400Itau(TdtmReceber& receber, const QStringList& linhas, const std::function<void()>& aCadaLinha, Pulados& pulados)
{
    constexpr int kLargura = 400;
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].size() > kLargura)
            throw Recusa{QStringLiteral("Linha %1: tem %2 posições, o leiaute tem %3.").arg(i + 1).arg(linhas[i].size()).arg(kLargura)};
    }
    const auto linha = [&](int i) { return linhas[i].leftJustified(kLargura, QLatin1Char(' ')); };
    QDate geracao;
    {
        const QString h = linha(0);
        Campos c(h, 1);
        // "02" is record type 0 followed by 2 for a return. A file meant to be sent to the bank
        // fails here and not halfway through its details.
        if (campo(h, 1, 2) != QLatin1String("02"))
            c.falha("identificação do arquivo retorno", 1, 2, campo(h, 1, 2), QStringLiteral("não é um arquivo de retorno"));
        geracao = c.dataEm("data de geração", 95, 100);
    }
    QList<LinhaRetorno> rows;
    bool fim = false;
    // Together with rows.size() this gives the two totals the trailer may declare. It rises for
    // the informative records too, and not for the header or the trailer.
    int registros = 0; // every record between the header and the trailer
    for (int i = 0; i < linhas.size(); ++i) {
        if (aCadaLinha) aCadaLinha();
        const QString l = linha(i);
        const int n = i + 1;
        Campos c(l, n);
        // Tested before the sequence number, so that a second file joined to this one is reported
        // as such and not as a wrong number.
        if (fim) throw Recusa{QStringLiteral("Linha %1: registro após o trailer do arquivo.").arg(n)};
        // Every record carries its number in the file: a line lost or moved is seen here.
        if (c.inteiro("número sequencial do registro", 395, 400) != n)
            c.falha("número sequencial do registro", 395, 400, campo(l, 395, 400), QStringLiteral("não é o número da linha"));
        const QString tipo = campo(l, 1, 1);
        // The header goes through the loop only for its sequence number and the progress call; its
        // fields were read above.
        if (i == 0) continue;
        if (tipo == QLatin1String("9")) {
            // The trailer's count of details: the title records, or every record between the
            // header and the trailer; any other count means lines lost or added.
            const int qtd = c.inteiro("quantidade de detalhes", 213, 220);
            // With three titles and two Pix records the trailer may say 3 or 5. A 4 is refused,
            // since it fits neither way of counting.
            if (qtd != rows.size() && qtd != registros)
                c.falha("quantidade de detalhes", 213, 220, campo(l, 213, 220),
                        QStringLiteral("não é o número de detalhes do arquivo (%1)").arg(rows.size()));
            fim = true;
            continue;
        }
        // Counted before the record is classified, so that the informative ones passed over in the
        // next line are included.
        ++registros;
        if (informativo(kInformativosItau, tipo, n, pulados)) continue;
        if (tipo != QLatin1String("1")) c.falha("tipo de registro", 1, 1, tipo, QStringLiteral("não é um registro do leiaute"));
        // Two positions that hold zeros in a detail. Characters inserted or lost earlier in the
        // line move other digits here, and the record is refused before its amounts are read.
        if (campo(l, 22, 23) != QLatin1String("00")) c.falha("zeros", 22, 23, campo(l, 22, 23), QStringLiteral("não são zeros"));
        LinhaRetorno r;
        r.linhaArquivo = n;
        r.leiaute = 400;
        r.nossoNumero = SoNumeros(c.texto(86, 94));
        r.codOcorrencia = c.inteiro("código de ocorrência", 109, 110);
        r.valorTit = c.valor("valor do título", 153, 165);
        // The amount that decides whether the row can be settled. It must be written in digits,
        // zero included, as for a record that only reports an event.
        r.vlrPago = c.valor("valor principal", 254, 266);
        r.abatimento = c.valorOpcional("valor do abatimento", 228, 240);
        r.desconto = c.valorOpcional("descontos", 241, 253);
        r.juros = c.valorOpcional("juros de mora e multa", 267, 279);
        // The fee of the occurrence; blank when the bank charged none.
        if (!c.texto(176, 188).trimmed().isEmpty()) r.despesasCobranca = c.valor("tarifa de cobrança", 176, 188);
        // The bank fills the credit date only on liquidations: a record with an amount and no
        // credit date (a write-off) is read with its occurrence date and left unticked, so
        // nothing is settled on a day no money came in.
        const QString credito = c.texto(296, 301);
        // Without money there is no credit day to read, and the row takes a fixed old date. Such a
        // row is never settled, because baixaRetorno and linhasParaBaixar both ask for an amount
        // above zero.
        if (r.vlrPago <= vk::Decimal()) {
            r.dataPagto = QDate(1900, 1, 1);
        } else if (credito.trimmed().isEmpty() || credito == QLatin1String("000000")) {
            r.dataPagto = c.dataDoArquivo("data de ocorrência", 111, 116, geracao);
            r.selecionada = false;
        } else {
            // The credit may come after the file was written: in a file of 15/03/2024 a credit
            // date up to 14/04/2024 is accepted, and a later one is taken as damaged.
            r.dataPagto = c.dataDoArquivo("data de crédito", 296, 301, geracao, kFlutuacaoCredito);
        }
        r.ocorrencia = ocorrenciaItau(r.codOcorrencia);
        // Up to four error or information codes of the occurrence's table.
        for (int m = 0; m < 4; ++m) r.motivo[m] = erroItau400(c.texto(378 + 2 * m, 379 + 2 * m), r.codOcorrencia);
        // The number comes first. When it finds nothing, the key of the slip that the record
        // carries at 63-70 is tried below.
        Boleto b = procuraBoleto(receber, 341, {r.nossoNumero});
        if (!b.achado) {
            // The leading "0" keeps the conversion valid when the field has no digits. The key is
            // then 0, and no query is made for it.
            const int chave = ("0" + SoNumeros(c.texto(63, 70))).toInt();
            // The bank is part of the condition here too, so that a key belonging to another
            // bank's slip is not taken for this one.
            const QVariantMap m = chave > 0 ? receber.primeiraLinha(QStringLiteral("BOLETOS"), QStringLiteral("NRO_BANCO = 341 AND CHAVEBOLETO = :k"),
                                                                   {{QStringLiteral("k"), chave}}, QStringLiteral("CHAVEBOLETO, COD_CLI, NOMESACADO"))
                                            : QVariantMap();
            if (!m.isEmpty()) {
                b.achado = true;
                b.chave = m.value(QStringLiteral("CHAVEBOLETO")).toInt();
                b.cliente = m.value(QStringLiteral("COD_CLI")).toInt();
                b.nome = m.value(QStringLiteral("NOMESACADO")).toString().trimmed();
            }
        }
        preencheBoleto(receber, r, b);
        rows << r;
    }
    // The sequence numbers show a gap in the middle but not lines missing at the end, and for that
    // the trailer has to be there.
    if (!fim) throw Recusa{QStringLiteral("Arquivo incompleto: falta o trailer do arquivo.")};
    return rows;
}

// ---- CNAB 400 (Sicredi, Banrisul, HSBC, Santander, Bradesco, Cressol) ----

enum class Cliente400 { DoArquivo, Zero, DoBoleto };
// Selects how the motive fields are filled: the positions read and the table asked differ by bank,
// and with RepeteOcorrencia the occurrence's own text takes the first place.
enum class Motivos400 { Nenhum, RepeteOcorrencia, Bradesco, Sicredi, Banrisul };

// What changes from bank to bank in le400. The positions of the amounts, the occurrence and its
// date are the same for all the banks in the table, and are written in the reader itself.
struct Layout400 {
    const char* chave;
    int nroBanco;
    int nnDe, nnAte;
    Cliente400 cliente;
    bool nnComoLido;             // the slip looked up by the characters as read (Bradesco, Cressol)
    Motivos400 motivos;
    QString (*ocorrencia)(const QString&);
    Informativos informativos;   // record types besides 0, 1 and 9 (no title in them)
    bool valorEmBrancoZero = false; // Sicredi: an amount left all blank reads 0
    bool geracaoAnoPrimeiro = false; // Sicredi: the header's date at 95-102, AAAAMMDD (else 95-100, DDMMAA)
    bool contagensPorOcorrencia = false; // Bradesco: the trailer counts the details of some occurrences
};

// Bradesco's trailer: the file's details of each of these occurrences, by position.
struct ContagemOcorrencia {
    // The name shown in a refusal, the positions of the count in the trailer, and the occurrences
    // it adds up. One with a single occurrence repeats its code, to fill both places of the array.
    const char* nome;
    int de, ate;
    std::array<int, 2> codigos;
};
// Only these occurrences are checked. Details with another code, such as 17, are read like the
// rest, but no count of the trailer covers them here.
constexpr ContagemOcorrencia kContagensBradesco[] = {
    {"quantidade de registros da ocorrência 02", 58, 62, {2, 2}},  {"quantidade de registros da ocorrência 06", 87, 91, {6, 6}},
    {"quantidade de registros das ocorrências 09 e 10", 104, 108, {9, 10}}, {"quantidade de registros da ocorrência 13", 121, 125, {13, 13}},
    {"quantidade de registros da ocorrência 14", 138, 142, {14, 14}}, {"quantidade de registros da ocorrência 12", 155, 159, {12, 12}},
    {"quantidade de registros da ocorrência 19", 172, 176, {19, 19}},
};

// The values go by position: the three flags at the end are valorEmBrancoZero, geracaoAnoPrimeiro
// and contagensPorOcorrencia, in that order. The second value must agree with numeroDoBanco, as
// the slip is looked up by the one and settled by the other. Cressol has its own 2372, which keeps
// its slips apart from Bradesco's 237 although the layout is shared.
const Layout400 kLayouts400[] = {
    {"SICREDI", 748, 48, 62, Cliente400::DoArquivo, false, Motivos400::Sicredi, &ocorrenciaSicredi, {}, true, true},
    {"BANRISUL", 41, 63, 72, Cliente400::Zero, false, Motivos400::Banrisul, &ocorrenciaBanrisul, {}},
    {"HSBC", 399, 63, 73, Cliente400::DoBoleto, false, Motivos400::RepeteOcorrencia, &ocorrenciaHsbc, {}},
    // Santander's type 2 carries a slip's Pix data (its QR code), beside the slip's detail.
    {"SANTANDER", 33, 63, 70, Cliente400::DoBoleto, false, Motivos400::RepeteOcorrencia, &ocorrenciaSantander, {{{'2', kDadosPix}}}},
    // Bradesco's (and Cressol's, in its layout) type 3 splits the credit, type 4 the slip's Pix data.
    {"BRADESCO", 237, 135, 146, Cliente400::DoBoleto, true, Motivos400::Bradesco, &ocorrenciaBradesco, {{{'3', kRateio}, {'4', kDadosPix}}},
     false, false, true},
    {"CRESSOL", 2372, 71, 82, Cliente400::DoBoleto, true, Motivos400::Bradesco, &ocorrenciaBradesco, {{{'3', kRateio}, {'4', kDadosPix}}}},
};

// Null also for Itaú, which leArquivo sends to le400Itau after this search fails.
const Layout400* layout400(const QString& chave)
{
    for (const Layout400& l : kLayouts400)
        if (chave == QLatin1String(l.chave)) return &l;
    return nullptr;
}

QList<LinhaRetorno> le400(TdtmReceber& receber, const Layout400& lay, const QStringList& linhas, const std::function<void()>& aCadaLinha,
                          Pulados& pulados)
{
    constexpr int kLargura = 400;
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].size() > kLargura)
            throw Recusa{QStringLiteral("Linha %1: tem %2 posições, o leiaute tem %3.").arg(i + 1).arg(linhas[i].size()).arg(kLargura)};
    }
    const auto linha = [&](int i) { return linhas[i].leftJustified(kLargura, QLatin1Char(' ')); };
    QDate geracao;
    {
        const QString h = linha(0);
        Campos c(h, 1);
        if (campo(h, 1, 2) != QLatin1String("02"))
            c.falha("identificação do arquivo retorno", 1, 2, campo(h, 1, 2), QStringLiteral("não é um arquivo de retorno"));
        // The two forms differ in width as well as in order: 95-102 with the year first, or 95-100
        // with a year of two digits. The wrong one would give an impossible date or a false limit
        // for the payment dates.
        geracao = lay.geracaoAnoPrimeiro ? c.dataAnoPrimeiro("data de gravação do arquivo", 95, 102) : c.dataEm("data de gravação do arquivo", 95, 100);
    }
    QList<LinhaRetorno> rows;
    bool fim = false;
    for (int i = 0; i < linhas.size(); ++i) {
        if (aCadaLinha) aCadaLinha();
        const QString l = linha(i);
        const int n = i + 1;
        Campos c(l, n);
        if (fim) throw Recusa{QStringLiteral("Linha %1: registro após o trailer do arquivo.").arg(n)};
        // Every record carries its number in the file: a line lost or moved is seen here.
        if (c.inteiro("número sequencial do registro", 395, 400) != n)
            c.falha("número sequencial do registro", 395, 400, campo(l, 395, 400), QStringLiteral("não é o número da linha"));
        // The header's sequence number was tested above; the rest of it must not be taken for a
        // detail.
        if (i == 0) continue;
        const QString tipo = campo(l, 1, 1);
        if (tipo == QLatin1String("9")) {
            // Each count the trailer gives must be the file's (a count left blank gives none).
            if (lay.contagensPorOcorrencia)
                for (const ContagemOcorrencia& k : kContagensBradesco) {
                    // A blank count is no statement, so it is not compared. A written zero is one:
                    // it is refused when the file has such a detail.
                    if (c.texto(k.de, k.ate).trimmed().isEmpty()) continue;
                    const int qtd = c.inteiro(k.nome, k.de, k.ate);
                    // The trailer is the last record, so rows already holds all the details. The
                    // two codes are joined with "or", which counts a row once even where the table
                    // repeats the code, as in {6, 6}.
                    const auto conta = std::count_if(rows.cbegin(), rows.cend(), [&](const LinhaRetorno& x) {
                        return x.codOcorrencia == k.codigos[0] || x.codOcorrencia == k.codigos[1];
                    });
                    if (qtd != conta)
                        c.falha(k.nome, k.de, k.ate, c.texto(k.de, k.ate), QStringLiteral("não é o número desses detalhes no arquivo (%1)").arg(conta));
                }
            fim = true;
            continue;
        }
        if (tipo != QLatin1String("1")) {
            // Type 3 is a credit split for Bradesco and an unknown record for Sicredi, so the
            // layout's own list decides between passing over and refusing.
            if (informativo(lay.informativos, tipo, n, pulados)) continue;
            c.falha("tipo de registro", 1, 1, tipo, QStringLiteral("não é um registro do leiaute"));
        }
        LinhaRetorno r;
        r.linhaArquivo = n;
        r.leiaute = 400;
        const QString nnLido = c.texto(lay.nnDe, lay.nnAte);
        // Read as it stands, the number keeps its leading zeros and a check digit that may be a
        // letter. BOLETOS must hold it in the same form for the search below to find it.
        r.nossoNumero = lay.nnComoLido ? nnLido : SoNumeros(nnLido);
        const QString oc = c.texto(109, 110);
        // The numeric test also protects the text lookup in the next line, which compares the two
        // characters as they are.
        r.codOcorrencia = c.inteiro("código de ocorrência", 109, 110);
        r.ocorrencia = lay.ocorrencia(oc);
        // Here the day of the occurrence is the day of payment, and it may not be later than the
        // file. Only le400Itau reads a credit date that may follow it.
        r.dataPagto = c.dataDoArquivo("data da ocorrência", 111, 116, geracao);
        // Digits only, as every bank's numeric field: a sign, a point or a blank among the digits
        // is a damaged field, never an amount to settle.
        const auto valor = [&](const char* nome, int de, int ate) {
            // Only a field that is blank in full reads as zero, and only in the layout that allows
            // it. Anywhere else a blank amount refuses the file.
            if (lay.valorEmBrancoZero && c.texto(de, ate).trimmed().isEmpty()) return vk::Decimal::fromUnits(0, 2);
            return c.valor(nome, de, ate);
        };
        r.valorTit = valor("valor do título", 153, 165);
        r.despesasCobranca = valor("despesas de cobrança", 176, 188);
        r.despesasCustas = valor("outras despesas", 189, 201);
        r.vlrPago = valor("valor pago", 254, 266);
        // What the bank declares beside the payment, blank when none: rebate, discount, interest.
        r.abatimento = c.valorOpcional("abatimento concedido", 228, 240);
        r.desconto = c.valorOpcional("desconto concedido", 241, 253);
        r.juros = c.valorOpcional("juros de mora", 267, 279);
        // Taken from the record for the layout that carries the customer's code at 20-24; a blank
        // leaves 0. It is kept aside until the slip has been looked up.
        int clienteDoArquivo = 0;
        if (lay.cliente == Cliente400::DoArquivo && !c.texto(20, 24).trimmed().isEmpty())
            clienteDoArquivo = c.inteiro("código do cliente", 20, 24);
        // The motive only explains the row to the user. Occurrences and codes without a text leave
        // their entry empty, and nothing is refused for it.
        switch (lay.motivos) {
        case Motivos400::RepeteOcorrencia:
            r.motivo[0] = r.ocorrencia;
            break;
        case Motivos400::Bradesco:
            // The same ten positions go in each time, and motivoBradesco cuts the pair it is asked
            // for, counting from 1.
            for (int m = 0; m < 5; ++m) r.motivo[m] = motivoBradesco(oc, c.texto(319, 328), m + 1);
            break;
        case Motivos400::Sicredi:
            // Five pairs from 319 to 328, each handed over with its blanks because a code may have
            // one letter only.
            for (int m = 0; m < 5; ++m) r.motivo[m] = motivoSicredi(c.texto(319 + 2 * m, 320 + 2 * m));
            break;
        case Motivos400::Banrisul:
            // Five pairs from 383 to 392. The occurrence goes along, as it selects the table.
            for (int m = 0; m < 5; ++m) r.motivo[m] = motivoBanrisul(c.texto(383 + 2 * m, 384 + 2 * m), oc);
            break;
        case Motivos400::Nenhum:
            break;
        }
        // A query without the remark, which preencheBoleto then reads by the key. Bank and number
        // are both asked for, since two banks may have given the same number.
        const QVariantMap m = receber.primeiraLinha(QStringLiteral("BOLETOS"), QStringLiteral("NRO_BANCO = :b AND NOSSONUMERO = :n"),
                                                    {{QStringLiteral("b"), lay.nroBanco}, {QStringLiteral("n"), r.nossoNumero}},
                                                    QStringLiteral("CHAVEBOLETO, COD_CLI, NOMESACADO"));
        Boleto b;
        if (!m.isEmpty()) {
            b.achado = true;
            b.chave = m.value(QStringLiteral("CHAVEBOLETO")).toInt();
            b.cliente = m.value(QStringLiteral("COD_CLI")).toInt();
            b.nome = m.value(QStringLiteral("NOMESACADO")).toString().trimmed();
        } else {
            b.nome = QString::fromUtf8(kBoletoNaoLocalizado);
        }
        preencheBoleto(receber, r, b);
        // These two overrides must come after preencheBoleto, which writes the customer of the
        // slip into the same field. With DoBoleto neither applies and the slip's customer stays.
        if (lay.cliente == Cliente400::Zero) r.codCli = 0;
        if (lay.cliente == Cliente400::DoArquivo) r.codCli = clienteDoArquivo;
        rows << r;
    }
    // Five of the six layouts have no count to compare in the trailer, so its presence and the
    // sequence numbers are the proof that the file is whole.
    if (!fim) throw Recusa{QStringLiteral("Arquivo incompleto: falta o trailer do arquivo.")};
    return rows;
}

QStringList linhasDaLista(const QString& pasta, const QString& nome, QStringList& faltando)
{
    QFile f(QDir(pasta).filePath(nome));
    // A missing list does not stop the reading: its name goes to faltando, its codes have no text,
    // and the payments can still be settled by their numbers.
    if (!f.open(QIODevice::ReadOnly)) {
        faltando << nome;
        return {};
    }
    QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Lists saved with CR LF keep a CR after the split, which would otherwise stay in the line's
    // last part.
    for (QString& x : l) x.remove(QLatin1Char('\r'));
    return l;
}

} // namespace

// ---- Bank recognition ----

QString identificaBanco(const QString& primeiraLinha, const QStringList& conveniosCressol)
{
    // Works on a copy, because the line may come straight from a file that did not go through
    // linhasDoArquivo, with its mark and line ends still there.
    QString l = primeiraLinha;
    // A byte-order mark an editor put before the first line (read as UTF-8 or as single bytes).
    if (l.startsWith(QChar(0xFEFF))) l.remove(0, 1);
    else if (l.startsWith(QStringLiteral("\u00EF\u00BB\u00BF"))) l.remove(0, 3);
    // The first line only, whatever ends it (a file whose lines end in CR alone is one "line" to
    // a reader that looks for LF).
    const qsizetype fim = l.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (fim >= 0) l.truncate(fim);
    l = RemoveAcentos(l);
    while (!l.isEmpty() && (l.back() == QLatin1Char(' ') || l.back() == QLatin1Char('\r'))) l.chop(1);
    // A 240 header has the bank's code in its first three positions. A 400 header starts with
    // "02", which begins none of the codes below, so it falls through to the next test.
    if (l.size() <= 240) {
        const QString b = l.left(3);
        if (b == QLatin1String("001")) return QStringLiteral("BB");
        if (b == QLatin1String("104")) return QStringLiteral("CEF");
        if (b == QLatin1String("341")) return QStringLiteral("ITAU");
        if (b == QLatin1String("033")) return QStringLiteral("SANTANDER");
        if (b == QLatin1String("756")) return QStringLiteral("SICOB");
        if (b == QLatin1String("041")) return QStringLiteral("BANRISUL");
        // A 240 header of none of them, or a 400 header trimmed short, is looked at as 400 below.
    }
    // The code at 77-79 needs a line of at least 79 characters. Padding then lets the fields after
    // it be cut from a trimmed header.
    if (l.size() <= 400 && l.size() >= 79) {
        const QString x = l.leftJustified(400, QLatin1Char(' '));
        const QString b = campo(x, 77, 79);
        if (b == QLatin1String("041")) return QStringLiteral("BANRISUL");
        if (b == QLatin1String("748")) return QStringLiteral("SICREDI");
        if (b == QLatin1String("341")) return QStringLiteral("ITAU");
        if (b == QLatin1String("399")) return QStringLiteral("HSBC");
        if (b == QLatin1String("033")) return QStringLiteral("SANTANDER");
        if (b == QLatin1String("133")) return QStringLiteral("CRESSOL");
        if (b == QLatin1String("237")) {
            // The agreement is compared in seven digits: one configured as "12345" becomes
            // "0012345", and a longer one keeps its last seven. Blank entries are skipped, as they
            // would turn into "0000000".
            const QString conv = campo(x, 40, 46).toUpper();
            for (const QString& c : conveniosCressol)
                if (!c.trimmed().isEmpty() && SoNumeros(c).rightJustified(7, QLatin1Char('0')).right(7) == conv) return QStringLiteral("CRESSOL");
            // Asked only after the agreements, because a Cressol file in this layout may carry the
            // same name. Code 237 without that name is not recognised.
            if (campo(x, 80, 87).toUpper() == QLatin1String("BRADESCO")) return QStringLiteral("BRADESCO");
        }
    }
    // Empty text means unknown bank, and leArquivo then refuses the file without guessing a
    // layout.
    return {};
}

int numeroDoBanco(const QString& banco)
{
    // The same numbers as nroBanco in the two layout tables. 0 is kept for "no bank": both
    // baixaRetorno and linhasParaBaixar stop on it.
    static const QHash<QString, int> n = {{QStringLiteral("BB"), 1},         {QStringLiteral("CEF"), 104},    {QStringLiteral("ITAU"), 341},
                                          {QStringLiteral("SANTANDER"), 33}, {QStringLiteral("SICOB"), 756},  {QStringLiteral("BANRISUL"), 41},
                                          {QStringLiteral("SICREDI"), 748},  {QStringLiteral("HSBC"), 399},   {QStringLiteral("BRADESCO"), 237},
                                          {QStringLiteral("CRESSOL"), 2372}};
    return n.value(banco, 0);
}

// Tells whether the occurrence closes or pays a title at its bank. The same number has other
// meanings elsewhere: 15 is a settlement at a notary for Sicredi, and only "Enviado para cartório"
// in Santander's 400 layout. So each bank has its list, and the caller must also ask for an amount
// paid.
bool ocorrenciaDeBaixa(const QString& banco, const LinhaRetorno& l)
{
    const auto em = [](int c, std::initializer_list<int> codigos) { return std::find(codigos.begin(), codigos.end(), c) != codigos.end(); };
    // Either segment's code is enough for these two; the other banks are judged by the first code
    // alone.
    if (banco == QLatin1String("BB") || banco == QLatin1String("CEF"))
        return em(l.codOcorrencia, {6, 9, 17}) || em(l.codOcorrencia2, {6, 9, 17});
    // One list for both widths, as le240 and le400Itau use the same occurrence texts for Itaú.
    if (banco == QLatin1String("ITAU")) return em(l.codOcorrencia, {6, 7, 8, 9, 10});
    if (banco == QLatin1String("SICOB")) return em(l.codOcorrencia, {6, 9, 10, 15, 16, 17, 18, 45});
    if (banco == QLatin1String("SICREDI")) return em(l.codOcorrencia, {6, 9, 15, 17});
    // Banrisul's and Santander's CNAB 240 follow FEBRABAN's list: liquidation, liquidation
    // after write-off (07, 08 and 15 there are discount and "franco de pagamento" notices).
    if ((banco == QLatin1String("BANRISUL") || banco == QLatin1String("SANTANDER")) && l.leiaute == 240) return em(l.codOcorrencia, {6, 17});
    // Reached only by rows of the 400 layout. The test on leiaute above must stay before this one,
    // or codes 7, 8 and 15 of a 240 file would settle titles.
    if (banco == QLatin1String("BANRISUL")) return em(l.codOcorrencia, {6, 7, 8, 15});
    if (banco == QLatin1String("HSBC")) return em(l.codOcorrencia, {6, 7, 9, 10, 15, 16, 31, 32, 36, 37, 38, 39});
    if (banco == QLatin1String("SANTANDER")) return em(l.codOcorrencia, {6, 7, 8, 9, 10, 16, 17});
    if (banco == QLatin1String("BRADESCO") || banco == QLatin1String("CRESSOL"))
        return em(l.codOcorrencia, {6, 9, 10, 15, 16, 17, 18});
    // A bank without a list settles nothing.
    return false;
}

// ---- Sicoob's built-in texts (FEBRABAN's wording, as the bank's CNAB 240 table uses it) ----

QString ocorrenciaSicoob(int codigo)
{
    // Built at the first call and kept for the later ones. The codes missing here, such as 10, 16
    // and 18, are left to the list on disk.
    static const QHash<int, QString> t = {
        {2, u"Entrada Confirmada"_s},
        {3, u"Entrada Rejeitada"_s},
        {4, u"Transferência de Carteira/Entrada"_s},
        {5, u"Transferência de Carteira/Baixa"_s},
        {6, u"Liquidação"_s},
        {7, u"Confirmação do Recebimento da Instrução de Desconto"_s},
        {8, u"Confirmação do Recebimento do Cancelamento do Desconto"_s},
        {9, u"Baixa"_s},
        {11, u"Títulos em Carteira (Em Ser)"_s},
        {12, u"Confirmação Recebimento Instrução de Abatimento"_s},
        {13, u"Confirmação Recebimento Instrução de Cancelamento Abatimento"_s},
        {14, u"Confirmação Recebimento Instrução Alteração de Vencimento"_s},
        {15, u"Franco de Pagamento"_s},
        {17, u"Liquidação Após Baixa ou Liquidação Título Não Registrado"_s},
        {19, u"Confirmação Recebimento Instrução de Protesto"_s},
        {20, u"Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"_s},
        {23, u"Remessa a Cartório (Aponte em Cartório)"_s},
        {24, u"Retirada de Cartório e Manutenção em Carteira"_s},
        {25, u"Protestado e Baixado (Baixa por Ter Sido Protestado)"_s},
        {26, u"Instrução Rejeitada"_s},
        {27, u"Confirmação do Pedido de Alteração de Outros Dados"_s},
        {28, u"Débito de Tarifas/Custas"_s},
        {29, u"Ocorrências do Sacado"_s},
        {30, u"Alteração de Dados Rejeitada"_s},
        {33, u"Confirmação da Alteração dos Dados do Rateio de Crédito"_s},
        {34, u"Confirmação do Cancelamento dos Dados do Rateio de Crédito"_s},
        {35, u"Confirmação do Desagendamento do Débito Automático"_s},
        {36, u"Confirmação de envio de e-mail/SMS"_s},
        {37, u"Envio de e-mail/SMS rejeitado"_s},
        {38, u"Confirmação de alteração do Prazo Limite de Recebimento (a data deve ser"_s},
        {39, u"Confirmação de Dispensa de Prazo Limite de Recebimento"_s},
        {40, u"Confirmação da alteração do número do título dado pelo cedente"_s},
        {41, u"Confirmação da alteração do número controle do Participante"_s},
        {42, u"Confirmação da alteração dos dados do Sacado"_s},
        {43, u"Confirmação da alteração dos dados do Sacador/Avalista"_s},
        {44, u"Título pago com cheque devolvido"_s},
        {45, u"Título pago com cheque compensado"_s},
        {46, u"Instrução para cancelar protesto confirmada"_s},
        {47, u"Instrução para protesto para fins falimentares confirmada"_s},
        {48, u"Confirmação de instrução de transferência de carteira/modalidade de cobrança"_s},
        {49, u"Alteração de contrato de cobrança"_s},
        {50, u"Título pago com cheque pendente de liquidação"_s},
        {51, u"Título DDA reconhecido pelo sacado"_s},
        {52, u"Título DDA não reconhecido pelo sacado"_s},
        {53, u"Título DDA recusado pela CIP"_s},
        {54, u"Confirmação da Instrução de Baixa de Título Negativado sem Protesto"_s},
        {55, u"Confirmação de Pedido de Dispensa de Multa"_s},
        {56, u"Confirmação do Pedido de Cobrança de Multa"_s},
        {57, u"Confirmação do Pedido de Alteração de Cobrança de Juros"_s},
        {58, u"Confirmação do Pedido de Alteração do Valor/Data de Desconto"_s},
        {59, u"Confirmação do Pedido de Alteração do Cedente do Título"_s},
        {60, u"Confirmação do Pedido de Dispensa de Juros de Mora"_s},
    };
    // An unknown code gives an empty text, which is the sign for le240 to ask the list on disk.
    return t.value(codigo);
}

QString motivoSicoob(int motivo, int movimento)
{
    // The movement selects the table: motive 4 is a protest fee under movement 28 and has no text
    // of its own under movement 3.
    if (movimento == 28) {
        static const QHash<int, QString> tarifas = {{3, u"Tarifa de Desistência"_s},
                                                    {4, u"Tarifa de Protesto"_s},
                                                    {8, u"Custas de Protesto"_s},
                                                    {11, u"Forma de Cadastramento do Título Inválido"_s},
                                                    {21, u"Tarifa de Gravação Eletrônica = CRA"_s}};
        return tarifas.value(motivo);
    }
    // Refused entries, instructions and changes share one table, as in ListasCodigos::motivo.
    // Motives not listed here come back empty and are worded from disk.
    if (movimento == 2 || movimento == 3 || movimento == 26 || movimento == 30) {
        static const QHash<int, QString> rejeicoes = {
            {39, u"Pedido de Protesto/Negativação Não Permitido para o Título"_s},
            {40, u"Título com Ordem de Protesto/Negativação Emitida"_s},
            {41, u"Pedido de Cancelamento/Sustação para Títulos sem Instrução de Negativação/Protesto"_s},
            {58, u"Data da Multa Inválida"_s},
            {79, u"Data Juros de Mora Inválido"_s}};
        return rejeicoes.value(motivo);
    }
    return {};
}

// ---- Itaú's built-in texts ----

QString ocorrenciaItau(int codigo)
{
    // Each line: the code in two digits, a blank and the text.
    static const char* const kLinhas[] = {
        "02 ENTRADA CONFIRMADA",
        "03 ENTRADA REJEITADA (NOTA 25 - TABELA 1)",
        "04 ALTERAÇÃO DE DADOS - NOVA ENTRADA OU ALTERAÇÃO/EXCLUSÃO DE DADOS ACATADA",
        "05 ALTERAÇÃO DE DADOS - BAIXA",
        "06 LIQUIDAÇÃO NORMAL",
        "07 LIQUIDACAO PARCIAL",
        "08 LIQUIDAÇÃO EM CARTÓRIO",
        "09 BAIXA SIMPLES",
        "10 BAIXA POR TER SIDO LIQUIDADO",
        "11 EM SER (SÓ NO RETORNO MENSAL)",
        "12 ABATIMENTO CONCEDIDO",
        "13 ABATIMENTO CANCELADO",
        "14 VENCIMENTO ALTERADO",
        "15 BAIXAS REJEITADAS (NOTA 20 - TABELA 4)",
        "16 INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)",
        "17 ALTERAÇÃO/EXCLUSÃO DE DADOS REJEITADOS (NOTA 20 - TABELA 2)",
        "18 COBRANÇA CONTRATUAL - INSTRUÇÕES/ALTERAÇÕES REJEITADAS/PENDENTES (NOTA 20 - TABELA 5)",
        "19 CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE PROTESTO",
        "20 CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE SUSTAÇÃO DE PROTESTO /TARIFA",
        "21 CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE NÃO PROTESTAR",
        "23 TÍTULO ENVIADO A CARTÓRIO/TARIFA",
        "24 INSTRUÇÃO DE PROTESTO REJEITADA / SUSTADA / PENDENTE (NOTA 20 - TABELA 7)",
        "25 ALEGAÇÕES DO PAGADOR (NOTA 20 - TABELA 6)",
        "26 TARIFA DE AVISO DE COBRANÇA",
        "27 TARIFA DE EXTRATO POSIÇÃO (B40X)",
        "28 TARIFA DE RELAÇÃO DAS LIQUIDAÇÕES",
        "29 TARIFA DE MANUTENÇÃO DE TÍTULOS VENCIDOS",
        "30 DÉBITO MENSAL DE TARIFAS (PARA ENTRADAS E BAIXAS)",
        "32 BAIXA POR TER SIDO PROTESTADO",
        "33 CUSTAS DE PROTESTO",
        "34 CUSTAS DE SUSTAÇÃO",
        "35 CUSTAS DE CARTÓRIO DISTRIBUIDOR",
        "36 CUSTAS DE EDITAL",
        "37 TARIFA DE EMISSÃO DE BOLETO/TARIFA DE ENVIO DE DUPLICATA",
        "38 TARIFA DE INSTRUÇÃO",
        "39 TARIFA DE OCORRÊNCIASA",
        "40 TARIFA MENSAL DE EMISSÃO DE BOLETO/TARIFA MENSAL DE ENVIO DE DUPLICATA",
        "41 DÉBITO MENSAL DE TARIFAS - EXTRATO DE POSIÇÃO (B4EP/B4OX)",
        "42 DÉBITO MENSAL DE TARIFAS - OUTRAS INSTRUÇÕES",
        "43 DÉBITO MENSAL DE TARIFAS - MANUTENÇÃO DE TÍTULOS VENCIDOS",
        "44 DÉBITO MENSAL DE TARIFAS - OUTRAS OCORRÊNCIAS",
        "45 DÉBITO MENSAL DE TARIFAS - PROTESTO",
        "46 DÉBITO MENSAL DE TARIFAS - SUSTAÇÃO DE PROTESTO",
        "47 BAIXA COM TRANSFERÊNCIA PARA DESCONTO",
        "48 CUSTAS DE SUSTAÇÃO JUDICIAL",
        "51 TARIFA MENSAL REFERENTE A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRAA",
        "52 TARIFA MENSAL BAIXAS NA CARTEIRA",
        "53 TARIFA MENSAL BAIXAS EM BANCOS CORRESPONDENTES NA CARTEIRA",
        "54 TARIFA MENSAL DE LIQUIDAÇÕES NA CARTEIRA",
        "55 TARIFA MENSAL DE LIQUIDAÇÕES EM BANCOS CORRESPONDENTES NA CARTEIRA",
        "56 CUSTAS DE IRREGULARIDADE",
    };
    // The table is cut only once, at the first call. The lines keep the bank's printed form, so a
    // new one needs exactly two digits and one blank before the text.
    static const QHash<int, QString> t = [] {
        QHash<int, QString> h;
        for (const char* l : kLinhas) {
            const QString x = QString::fromUtf8(l);
            // "06 LIQUIDAÇÃO NORMAL" gives key 6 and the text from the fourth character on, cut at
            // 100 characters. Decoding comes first, so the cut falls between letters and not
            // inside one.
            h.insert(x.left(2).toInt(), x.mid(3).left(100));
        }
        return h;
    }();
    // A code the table does not have, such as 22, gives an empty text.
    return t.value(codigo);
}

// ---- The CNAB 400 banks' built-in texts ----

namespace {
QString procuraTabela(const std::initializer_list<std::pair<const char*, const char*>>& t, const QString& codigo)
{
    // An exact comparison of the characters, case and blanks included, so the codes must come in
    // the form the tables use: "06" is found, "6" is not. The first match wins.
    for (const auto& [c, x] : t)
        if (codigo == QLatin1String(c)) return QString::fromUtf8(x);
    return {};
}
} // namespace

QString ocorrenciaSicredi(const QString& c)
{
    // The keys are the two characters as read at 109-110. A code without a line here shows no
    // text, and the row is kept all the same.
    return procuraTabela({{"02", "Entrada confirmada"},
                          {"03", "Entrada rejeitada"},
                          {"06", "Liquidação normal"},
                          {"09", "Baixado automaticamente via arquivo"},
                          {"10", "Baixado conforme instruções da cooperativa de crédito"},
                          {"12", "Abatimento concedido"},
                          {"13", "Abatimento cancelado"},
                          {"14", "Vencimento alterado"},
                          {"15", "Liquidação em cartório"},
                          {"17", "Liquidação após baixa"},
                          {"19", "Confirmação de recebimento de instruções de protesto"},
                          {"20", "Confirmação de recebimento de instruções de sustação de protesto"},
                          {"23", "Entrada de título em cartório"},
                          {"24", "Entrada rejeitada por CEP irregular"},
                          {"27", "Baixa rejeitada"},
                          {"28", "Tarifa"},
                          {"30", "Alteração rejeitada"},
                          {"32", "Instrução rejeitada"},
                          {"33", "Confirmação de pedido de alteração de outros dados"},
                          {"34", "Retirado de cartório e manutenção em carteira"}},
                         c);
}

// The motive codes Sicredi's table words here; the bank's other codes give an empty text.
QString motivoSicredi(const QString& codigo)
{
    // A one-letter code ("A", "D") is read in a field of two: its blank does not count.
    QString c = codigo;
    while (c.size() > 1 && c.back() == QLatin1Char(' ')) c.chop(1);
    // "A " arrives as "A" and is found. A blank pair is cut down to one blank, since the loop
    // stops at one character, and finds nothing.
    return procuraTabela({{"01", "Código do banco inválido"},
                          {"02", "Código do registro detalhe inválido"},
                          {"03", "Código da ocorrência inválido"},
                          {"08", "Nosso número inválido"},
                          {"09", "Nosso número duplicado"},
                          {"14", "Título protestado"},
                          {"16", "Data de vencimento invalida"},
                          {"17", "Data de vencimento anterior à data de emissão"},
                          {"20", "Valor do título inválido"},
                          {"24", "Data da emissão inválida"},
                          {"48", "CEP irregular"},
                          {"60", "Movimento para título não cadastrado"},
                          {"63", "Entrada para título já cadastrado"},
                          {"A", "Aceito"},
                          {"D", "Desprezado"},
                          {"A8", "Recebimento da liquidação fora da rede SICREDI- via conpensação eletrônica "},
                          {"C6", "Título já liquidado"},
                          {"C7", "Título já baixado"},
                          {"D1", "Título dentro do prazo de vencimento (em dia)"},
                          {"F1", "Liquidado no sistema do cliente"},
                          {"F2", "Baixado no sistema do cliente"},
                          {"H2", "Sustação judicial"},
                          {"H5", "Recebimento de liquidação fora da rede SICREDI - VLB inferior - Via Compensação"},
                          {"k1", "Título apresentado em duplicidade"},
                          {"k7", "Sacado falecido"},
                          {"L2", "Sacado consta na lista de falência"},
                          {"X1", "Regularização centralizadora - Rede SICREDI"},
                          {"X4", "Regularização centralizadora - VLB inferior - via conpensação"},
                          {"A9", "Tarifa de manutenção de título vencido"},
                          {"B1", "Tarifa de baixa da carteira"},
                          {"B3", "Tarifa de registro de entrada do título"},
                          {"F5", "Tarifa de entrada na rede SICREDI"},
                          {"E1", "Tarifa de rateio impressão completa posta não"}},
                         c);
}

QString ocorrenciaBanrisul(const QString& c)
{
    // These are the codes of the 400 layout only. A Banrisul file in 240 takes its texts from the
    // FEBRABAN lists, where 7, 8 and 15 mean other things.
    return procuraTabela({{"02", "Entrada confirmada"},
                          {"03", "Entrada rejeitada"},
                          {"06", "Liquidação normal"},
                          {"07", "Liquidação parcial"},
                          {"08", "Liquidação pelo saldo"},
                          {"09", "Devolucao automática"},
                          {"10", "Baixado conforme instruções"},
                          {"11", "Arquivo levantamento"},
                          {"12", "Abatimento concedido"},
                          {"13", "Abatimento cancelado"},
                          {"14", "Vencimento alterado"},
                          {"15", "Liquidação em cartório"},
                          {"16", "Alteracao de dados"},
                          {"18", "Alteracao de instrucoes"},
                          {"19", "Confirmação de instruções de protesto"},
                          {"20", "Confirmação de instruções de sustação de protesto"},
                          {"21", "Aguardando confirmacao para protesto por edital"},
                          {"22", "Protesto sustado por alteracao de vencimento e prazo"},
                          {"23", "Entrada de título em Cartório"},
                          {"25", "Devolucao - liquidado anteriormente"},
                          {"26", "Devolvido pelo cartorio"},
                          {"30", "Liquidacao em transito"},
                          {"31", "Titulo em transito"},
                          {"32", "Reembolso em transferencia"},
                          {"33", "Reembolso e Devolucao"},
                          {"40", "Baixa de titulos protestado"},
                          {"41", "Despesa de Aponte"},
                          {"42", "Alteracao de título"},
                          {"43", "Relacao de títulos"},
                          {"44", "Manutencao mensal"},
                          {"45", "Sustacao de cartorio e envio de titulo a cartorio"},
                          {"46", "Fornecimento de formulario pre impresso"},
                          {"68", "Acerto dos dados de rateio"},
                          {"69", "Cancelamento dos dados de rateio"}},
                         c);
}

// The motive codes Banrisul's tables word here, by the occurrence's table; the bank's other
// codes give an empty text.
QString motivoBanrisul(const QString& motivo, const QString& ocorrencia)
{
    // The pair comes untrimmed from the record, so an unused one is exactly two blanks.
    if (motivo == QLatin1String("  ")) return {};
    QString t;
    // The occurrence has to be settled first, since the tables reuse their codes: "01" is an
    // invalid bank after occurrence 03 and an invalid beneficiary code after 02.
    if (ocorrencia == QLatin1String("03") || ocorrencia == QLatin1String("24"))
        t = procuraTabela({{"01", "Código do Banco inválido"},
                           {"02", "Agência/Conta/Número de Controle – Inválido Cobrança Partilhada"},
                           {"08", "Nosso número inválido"},
                           {"09", "Nosso número duplicado"},
                           {"16", "Data de vencimento inválida:"},
                           {"17", "Data de vencimento anterior a data de emissão"},
                           {"20", "Valor do título inválido (não numérico)"},
                           {"45", "Nome do sacado inválido ou alteração do sacado não permitida"},
                           {"48", "CEP inválido ou alteração de CEP não permitida"},
                           {"63", "Entrada para título já cadastrado"},
                           {"86", "Seu número inválido (para retorno de alteração)."}},
                          motivo);
    else if (ocorrencia == QLatin1String("02"))
        t = procuraTabela({{"00", "Remessa para rateio aceita, Título aguardando rateio"},
                           {"01", "Código do Cedente do Beneficiário inválido"},
                           {"02", "Remessa Rateio rejeitada, posição 105 diferente de “R” e acompanha tipo 3"},
                           {"03", "Remessa Rateio rejeitada, posição 105 igual a “R” e não acompanha tipo 3"},
                           {"21", "Quantidade de beneficiários excedeu 90"},
                           {"28", "Somatória dos percentuais dos beneficiários excedeu 100%"},
                           {"44", "Título já cadastrado para rateio"}},
                          motivo);
    else if (ocorrencia == QLatin1String("06") || ocorrencia == QLatin1String("15"))
        t = procuraTabela({{"38", "Rateio efetuado, beneficiário aguardando crédito"},
                           {"39", "Rateio efetuado, beneficiário já creditado"},
                           {"40", "Rateio não efetuado, Conta débito Cedente bloqueada"},
                           {"41", "Rateio não efetuado, Conta Beneficiário encerrada"},
                           {"42", "Rateio não efetuado, código Cálculo 2 ( Valor Registro) e Vlr pago menor"},
                           {"43", "Ocorrência não possui rateio"}},
                          motivo);
    else if (ocorrencia == QLatin1String("09") || ocorrencia == QLatin1String("10"))
        t = procuraTabela({{"37", "Cancelamento de rateio por motivo de baixa comandada"}, {"43", "Ocorrência não possui rateio"}}, motivo);
    else if (ocorrencia == QLatin1String("68"))
        t = procuraTabela({{"29", "Efetuado acerto no rateio"},
                           {"30", "Acerto no rateio rejeitado, Cedente Beneficiário não participante"},
                           {"35", "Título não cadastrado para rateio, efetuada a inclusão"},
                           {"48", "Acerto rejeitado, Título já rateado ou baixado"}},
                          motivo);
    else if (ocorrencia == QLatin1String("69"))
        t = procuraTabela({{"36", "Cancelamento de rateio efetuado"},
                           {"47", "Cancelamento de rateio rejeitado, Título não registrado na cobrança"},
                           {"49", "Cancelamento rejeitado, Título não registrado no rateio"},
                           {"50", "Cancelamento rejeitado, Título já rateado"}},
                          motivo);
    // An occurrence without a table leaves the text empty, and so does a code its table does not
    // word.
    return t.trimmed();
}

QString ocorrenciaHsbc(const QString& c)
{
    // The text serves twice for this bank: le400 also copies it into the first motive. Payments in
    // cash and by cheque have codes of their own, as 06 and 31 for a normal settlement.
    return procuraTabela({{"02", "Entrada confirmada"},
                          {"03", "Entrada rejeitada ou Instrução rejeitada"},
                          {"06", "Liquidação normal em dinheiro"},
                          {"07", "Liquidação por conta em dinheiro"},
                          {"09", "Baixa automática"},
                          {"10", "Baixa conforme instruções"},
                          {"11", "Titulos em ser (Conciliação Mensal)"},
                          {"12", "Abatimento concedido"},
                          {"13", "Abatimento cancelado"},
                          {"14", "Vencimento prorrogrado"},
                          {"15", "Liquidação em cartório em dinheiro"},
                          {"16", "Liquidação - baixado/devolvido em data anterior dinheiro "},
                          {"17", "Entregue em cartório em .../...protocolo......"},
                          {"18", "Instrução automática de protesto"},
                          {"21", "Instrução de alteração de mora"},
                          {"22", "Instrução de protesto processada/reemitida"},
                          {"23", "Cancelamento de protesto processado"},
                          {"27", "Número de beneficiário ou controle de participante alterado"},
                          {"31", "Liquidação normal em cheque/compensação/banco correspondente"},
                          {"32", "Liquidação em cartório em cheque"},
                          {"33", "Liquidação por conta em cheque"},
                          {"36", "Liquidação - baixado/devolvido em data anterior em cheque"},
                          {"37", "Baixa de titulo protestado"},
                          {"38", "Liquidação de titulo não registrado - em dinheiro (Cobrança expressa ou Cobrança Diretiva)"},
                          {"39", "Liquidação de titulo não registrado - em cheque (Cobrança expressa ou Cobrança Diretiva) "},
                          {"49", "Vencimento alterado para .../.../..."},
                          {"51", "Titulo DDA aceito pelo pagador"},
                          {"52", "Titulo DDA não reconhecido pelo pagador"},
                          {"69", "Despesas/custas de cartório"},
                          {"70", "Ressarcimento sobre titulos"},
                          {"71", "Ocorrência/instrução não permitida pelo titulo em garantia de operação "},
                          {"72", "Concessão de desconto aceito "},
                          {"73", "Cancelamento condição de desconto fixo aceito"},
                          {"74", "Cancelamento de desconto diário aceito"}},
                         c);
}

QString ocorrenciaSantander(const QString& c)
{
    // Also copied into the first motive by le400. A settlement at a notary is 17 here, where
    // several other tables have 15, and the bank's list in ocorrenciaDeBaixa follows that.
    return procuraTabela({{"01", "Titulo não existe"},
                          {"02", "Entrada de tit. confirmada"},
                          {"03", "Entrada de tit. rejeitada"},
                          {"06", "Liquidação"},
                          {"07", "Liquidação por conta"},
                          {"08", "Liquidação por saldo"},
                          {"09", "Baixa automática"},
                          {"10", "Tit. baix. conf. instrução ou por título protestado"},
                          {"11", "em ser"},
                          {"12", "Abatimento concedido"},
                          {"13", "Abatimento cancelado"},
                          {"14", "Prorrogação de vencimento"},
                          {"15", "Enviado para cartório"},
                          {"16", "Titulo já baixado/Liquidado "},
                          {"17", "Liquidado em cartório"},
                          {"21", "Entrada em cartório"},
                          {"22", "Retirado de cartório"},
                          {"24", "Custas de cartório"},
                          {"25", "Protestar título"},
                          {"26", "Sustar Protesto"}},
                         c);
}

QString ocorrenciaBradesco(const QString& c)
{
    // Used for Cressol as well, whose layout points to this same function. The positions named in
    // the texts, 319 to 328, are the block that le400 passes to motivoBradesco.
    return procuraTabela({{"02", "Entrada Confirmada (verificar motivo na posição 319 a 328 )"},
                          {"03", "Entrada Rejeitada ( verificar motivo na posição 319 a 328)"},
                          {"06", "Liquidação normal (sem motivo) "},
                          {"09", "Baixado Automat. via Arquivo (verificar motivo posição 319 a 328)"},
                          {"10", "Baixado conforme instruções da Agência(verificar motivo pos.319 a 328)"},
                          {"11", "Em Ser - Arquivo de Títulos pendentes (sem motivo)"},
                          {"12", "Abatimento Concedido (sem motivo)"},
                          {"13", "Abatimento Cancelado (sem motivo)"},
                          {"14", "Vencimento Alterado (sem motivo) "},
                          {"15", "Liquidação em Cartório (sem motivo) "},
                          {"16", "Título Pago em Cheque – Vinculado ( Novo )"},
                          {"17", "Liquidação após baixa ou Título não registrado (sem motivo) "},
                          {"18", "Acerto de Depositária (sem motivo)"},
                          {"19", "Confirmação Receb. Inst. de Protesto (verificar motivo pos.295 a 295)"},
                          {"20", "Confirmação Recebimento Instrução Sustação de Protesto (sem motivo)"},
                          {"21", "Acerto do Controle do Participante (sem motivo)"},
                          {"22", "Título Com Pagamento Cancelado ( Novo )"},
                          {"23", "Entrada do Título em Cartório (sem motivo)"},
                          {"24", "Entrada rejeitada por CEP Irregular (verificar motivo pos.319 a 328)"},
                          {"27", "Baixa Rejeitada (verificar motivo posição 319 a 328)"},
                          {"28", "Débito de tarifas/custas (verificar motivo na posição 319 a 328)"},
                          {"30", "Alteração de Outros Dados Rejeitados (verificar motivo pos.319 a 328)"},
                          {"32", "Instrução Rejeitada (verificar motivo posição 319 a 328)"},
                          {"33", "Confirmação Pedido Alteração Outros Dados (sem motivo)"},
                          {"34", "Retirado de Cartório e Manutenção Carteira (sem motivo)"},
                          {"35", "Desagendamento do débito automático (verificar motivos pos. 319 a 328)"},
                          {"68", "Acerto dos dados do rateio de Crédito (verificar motivo posição de status do registro tipo 3)"},
                          {"69", "Cancelamento dos dados do rateio (verificar motivo posição de status do registro tipo 3)"}},
                         c);
}

QString motivoBradesco(const QString& ocorrencia, const QString& bloco, int numero)
{
    // Only refused entries are worded. For other occurrences the same digits belong to other
    // tables, and a text from this one would mislead the user.
    if (ocorrencia != QLatin1String("03") || numero < 1 || numero > 5) return {};
    // The pair is cut from the block of ten: number 3 takes the two characters from index 4, which
    // are positions 323-324 of the record.
    return procuraTabela({{"02", "Código do registro detalhe inválido"},
                          {"03", "Código da ocorrência inválida"},
                          {"04", "Código de ocorrência não permitida para a carteira"},
                          {"05", "Código de ocorrência não numérico"},
                          {"07", "Agência/conta/Digito - |Inválido"},
                          {"08", "Nosso número inválido"},
                          {"09", "Nosso número duplicado"},
                          {"10", "Carteira inválida"},
                          {"16", "Data de vencimento inválida"},
                          {"18", "Vencimento fora do prazo de operação"},
                          {"20", "Valor do Título inválido"},
                          {"21", "Espécie do Título inválida"},
                          {"22", "Espécie não permitida para a carteira"},
                          {"24", "Data de emissão inválida"},
                          {"38", "Prazo para protesto inválido"},
                          {"44", "Agência Cedente não prevista"},
                          {"50", "CEP irregular - Banco Correspondente"},
                          {"63", "Entrada para Título já cadastrado"},
                          {"68", "Débito não agendado - erro nos dados de remessa"},
                          {"69", "Débito não agendado - Sacado não consta no cadastro de autorizante"},
                          {"70", "Débito não agendado - Cedente não autorizado pelo Sacado"},
                          {"71", "Débito não agendado - Cedente não participa do débito Automático"},
                          {"72", "Débito não agendado - Código de moeda diferente de R$"},
                          {"73", "Débito não agendado - Data de vencimento inválida"},
                          {"74", "Débito não agendado - Conforme seu pedido, Título não registrado"},
                          {"75", "Débito não agendado – Tipo de número de inscrição do debitado inválido"}},
                         bloco.mid(2 * (numero - 1), 2));
}

int linhasParaBaixar(const Leitura& leitura)
{
    // A refused reading or an unknown bank counts as zero, the same two cases in which
    // baixaRetorno stops before opening an operation.
    if (!leitura.ok() || numeroDoBanco(leitura.banco) == 0) return 0;
    int n = 0;
    // Repeats the row tests of baixaRetorno without touching the database, and asks for a known
    // slip as well. A change to the tests there has to be made here too. The number can exceed the
    // titles settled in the end, since a title settled before is found out only in the store.
    for (const LinhaRetorno& l : leitura.linhas)
        if (l.selecionada && l.chaveBoleto > 0 && l.vlrPago > vk::Decimal() && l.baixaTmp == QLatin1String("Nao") &&
            ocorrenciaDeBaixa(leitura.banco, l))
            ++n;
    return n;
}

QString erroItau400(const QString& codigo, int ocorrencia)
{
    // Blank and "00" both mean that the position holds no error, and the motive stays empty.
    const QString c = codigo.trimmed();
    if (c.isEmpty() || c == QLatin1String("00")) return {};
    QString t;
    // Only occurrence 3 has its codes worded here. Code "05" after occurrence 16 comes out as
    // "Código 05 da ocorrência 16 (tabela de erros do Itaú)", with the occurrence padded to two
    // digits.
    if (ocorrencia == 3) // table 1: entries refused
        t = procuraTabela({{"03", "AG. COBRADORA - NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO"},
                           {"04", "ESTADO - SIGLA DO ESTADO INVÁLIDA"},
                           {"05", "DATA VENCIMENTO - PRAZO DA OPERAÇÃO MENOR QUE O MÍNIMO OU MAIOR QUE O MÁXIMO"},
                           {"07", "VALOR DO TÍTULO - VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
                           {"08", "NOME DO PAGADOR - NÃO INFORMADO OU DESLOCADO"},
                           {"09", "AGÊNCIA/CONTA - AGÊNCIA ENCERRADA"},
                           {"10", "LOGRADOURO - NÃO INFORMADO OU DESLOCADO"},
                           {"11", "CEP - CEP NÃO NUMÉRICO OU CEP INVÁLIDO"},
                           {"13", "ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
                           {"14", "NOSSO NÚMERO - NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
                           {"15", "NOSSO NÚMERO - NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
                           {"18", "DATA DE ENTRADA - DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
                           {"19", "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA"},
                           {"22", "CARTEIRA - CARTEIRA NÃO PERMITIDA"},
                           {"37", "CNPJ/CPF DO PAGADOR - NÃO NUMÉRICO OU IGUAL A ZEROS"},
                           {"42", "NOSSO NÚMERO - NOSSO NÚMERO FORA DE FAIXA"},
                           {"60", "ABATIMENTO - VALOR DO ABATIMENTO INVÁLIDO"},
                           {"61", "JUROS DE MORA - JUROS DE MORA MAIOR QUE O PERMITIDO"},
                           {"62", "DESCONTO - VALOR DO DESCONTO MAIOR QUE VALOR DO TÍTULO"},
                           {"64", "DATA DE EMISSÃO - DATA DE EMISSÃO DO TÍTULO INVÁLIDA"},
                           {"66", "DATA DE VENCIMENTO - INVÁLIDA OU FORA DO PRAZO DE OPERAÇÃO"},
                           {"67", "VALOR/QUANTIDADE - VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
                           {"68", "CARTEIRA - CARTEIRA INVÁLIDA OU NÃO CADASTRADA"}},
                          c);
    // A code without a text here still names itself and the bank's table of the occurrence.
    return t.isEmpty() ? QStringLiteral("Código %1 da ocorrência %2 (tabela de erros do Itaú)").arg(c).arg(ocorrencia, 2, 10, QLatin1Char('0')) : t;
}

// ---- Code lists ----

namespace {

// The texts of a list by code, as procura would find each: the first line of a code wins, the
// code 0 finds nothing.
QHash<int, QString> indiceDaLista(const QStringList& linhas, bool codigoPrimeiro)
{
    // Turns a list into a map once, so that a file with thousands of rows does not walk the list
    // again for each code.
    QHash<int, QString> h;
    for (const QString& l : linhas) {
        // Only the first two parts count: anything after a second "=" in a line is dropped, here
        // as in procura.
        const QStringList partes = l.split(QLatin1Char('='));
        int codigo = 0;
        QString texto;
        if (codigoPrimeiro) {
            // A line with a code and no "=" still enters, with an empty text, and so hides a later
            // line with the same code, as it does in procura.
            codigo = ListasCodigos::codigoDe(partes[0]);
            texto = partes.size() > 1 ? partes[1].trimmed() : QString();
        } else if (partes.size() > 1) {
            codigo = ListasCodigos::codigoDe(partes[1]);
            texto = partes[0].trimmed();
        } else {
            // With the text first, a line without "=" has no code to be found by.
            continue;
        }
        // The contains test keeps the first line of a code, as insert alone would replace it with
        // the last. Code 0 comes from headings and blank lines and is left out.
        if (codigo != 0 && !h.contains(codigo)) h.insert(codigo, texto);
    }
    return h;
}

// Code 0 stands for a blank field, and a code the list lacks gives an empty text as well, so the
// readers need no test of their own.
QString texto(const QHash<int, QString>& indice, int codigo) { return codigo == 0 ? QString() : indice.value(codigo); }

} // namespace


ListasCodigos::ListasCodigos(const QString& pasta)
{
    // The names are taken by their place in kListasCodigos, so the order of that array is tied to
    // these five lines. Swapping two names there would give wrong texts without any error.
    m_c047a = linhasDaLista(pasta, kListasCodigos[0], m_faltando);
    m_c047b = linhasDaLista(pasta, kListasCodigos[1], m_faltando);
    m_c047c = linhasDaLista(pasta, kListasCodigos[2], m_faltando);
    m_c044 = linhasDaLista(pasta, kListasCodigos[3], m_faltando);
    m_a001 = linhasDaLista(pasta, kListasCodigos[4], m_faltando);
    // The indexes are built after the lists are loaded. A list that could not be opened gives an
    // empty index, and its lookups answer with empty texts.
    m_iC047a = indiceDaLista(m_c047a, true);
    m_iC047b = indiceDaLista(m_c047b, true);
    m_iC047c = indiceDaLista(m_c047c, true);
    m_iC044 = indiceDaLista(m_c044, true);
    // The only list written the other way round, text first and code after the "=".
    m_iA001 = indiceDaLista(m_a001, false);
}

int ListasCodigos::codigoDe(const QString& parte)
{
    // The lists may write a code between quotes, straight or typographic: '06' gives 6 with either
    // kind.
    QString s = parte;
    s.remove(QLatin1Char('\'')).remove(QChar(0x2018)).remove(QChar(0x2019));
    // The leading "0" makes a part without digits read as 0, the value that the lookups treat as
    // no code.
    return ("0" + SoNumeros(s)).toInt();
}

// The direct search through the lines, with the same answers as the index: the first line of a
// code wins, even when it has no text.
QString ListasCodigos::procura(const QStringList& linhas, int codigo, bool codigoPrimeiro)
{
    // Without this test a blank line or a heading, whose code is also 0, would be found for an
    // empty field.
    if (codigo == 0) return {};
    for (const QString& l : linhas) {
        const QStringList partes = l.split(QLatin1Char('='));
        if (codigoPrimeiro) {
            if (codigoDe(partes[0]) == codigo) return partes.size() > 1 ? partes[1].trimmed() : QString();
        } else if (partes.size() > 1 && codigoDe(partes[1]) == codigo) {
            return partes[0].trimmed();
        }
    }
    return {};
}

// Serves both segments of a 240 pair, each with its own code.
QString ListasCodigos::ocorrencia(int codigo) const { return texto(m_iC044, codigo); }

QString ListasCodigos::motivo(int motivo, int movimento) const
{
    // The movement decides which of the three lists words the motive: refusals, fees, or
    // settlements and write-offs. A movement outside these groups has no motives, and whatever the
    // field holds is not worded.
    switch (movimento) {
    case 2: case 3: case 26: case 30: return texto(m_iC047a, motivo);
    case 28: return texto(m_iC047b, motivo);
    case 6: case 9: case 17: return texto(m_iC047c, motivo);
    default: return {};
    }
}

// The codes arrive here through codigoDe, which turns a blank field into 0 and so into an empty
// text.
QString ListasCodigos::ocorrenciaSacado(int codigo) const { return texto(m_iA001, codigo); }

// ---- Reading ----

Leitura leArquivo(TdtmReceber& receber, const QString& caminho, const QString& pastaCodigos, const QStringList& conveniosCressol,
                   const std::function<void()>& aCadaLinha)
{
    // Each early return below leaves the reason in erro and no rows in linhas. The bank is set
    // only once it has been recognised.
    Leitura r;
    r.arquivo = caminho;
    const QString nome = nomeDoArquivo(caminho);
    // Tested before opening, so that a folder gets a message of its own and not the general one
    // about a file that could not be opened.
    if (QFileInfo(caminho).isDir()) {
        r.erro = QStringLiteral("%1 é uma pasta, e não um arquivo de retorno. Escolha o arquivo que o banco enviou. Nada foi lido.")
                     .arg(caminho);
        return r;
    }
    bool abriu = false, finaisMisturados = false;
    QString causa;
    const QStringList linhas = linhasDoArquivo(caminho, abriu, finaisMisturados, causa);
    // The order of these tests matters: the failures up to the empty-file test all come with an
    // empty list, and the last would hide the others if it came first.
    if (!abriu) {
        r.erro = QStringLiteral("O arquivo %1 não pôde ser aberto.").arg(nome);
        return r;
    }
    if (!causa.isEmpty()) {
        r.erro = QStringLiteral("O arquivo %1 foi recusado, nada dele pode ser baixado.\nO arquivo %2.").arg(nome, causa);
        return r;
    }
    if (linhas.isEmpty()) {
        r.erro = QStringLiteral("O arquivo %1 está vazio: não é um arquivo de retorno. Nada foi lido.").arg(nome);
        return r;
    }
    // Refused before the bank is looked for, because a file that was edited or joined by hand may
    // still have a perfect first line.
    if (finaisMisturados) {
        r.erro = QStringLiteral("O arquivo %1 foi recusado, nada dele pode ser baixado.\n"
                                "Suas linhas terminam de dois modos (CR LF e LF): não é o arquivo como o banco o gravou.")
                     .arg(nome);
        return r;
    }
    // The agreements of the Cressol wallets tell a Cressol file in Bradesco's layout.
    QStringList convenios = conveniosCressol;
    // The database is asked only when the caller gave no agreements. An empty result is no error:
    // a Cressol file with code 133 is still recognised by it.
    if (convenios.isEmpty())
        for (const QVariantMap& c : receber.linhas(QStringLiteral("CONFIG_BOLETOS"), QStringLiteral("UPPER(CAMPO_REF) = 'CRS_CONVENIO'"), {}, {},
                                                   QStringLiteral("CAMPO_VALOR")))
            convenios << c.value(QStringLiteral("CAMPO_VALOR")).toString();
    const QString banco = linhas.isEmpty() ? QString() : identificaBanco(linhas.first(), convenios);
    if (banco.isEmpty()) {
        r.erro = QStringLiteral("O arquivo %1 não é um arquivo de retorno de um banco conhecido. Nada foi lido.").arg(nome);
        return r;
    }
    r.banco = banco;
    try {
        // Name and width are both needed, as Itaú, Banrisul and Santander have returns in both
        // sizes. The first line is already trimmed, but a 400 header ends with its sequence number
        // at 395-400 and so stays longer than 240.
        if (const Layout240* lay = layout240(banco); lay && linhas.first().size() <= 240) {
            // The code lists are read from disk only for a 240 file; the 400 readers use the
            // built-in tables.
            const ListasCodigos listas(pastaCodigos);
            Pulados pulados;
            r.linhas = le240(receber, *lay, linhas, listas, aCadaLinha, pulados);
            // Taken after the reader has returned, so a refused file brings no notices about
            // skipped records.
            r.avisos = pulados.avisos();
        } else if (const Layout400* l4 = layout400(banco); l4 && linhas.first().size() > 240) {
            Pulados pulados;
            r.linhas = le400(receber, *l4, linhas, aCadaLinha, pulados);
            r.avisos = pulados.avisos();
        } else if (banco == QLatin1String("ITAU")) {
            Pulados pulados;
            r.linhas = le400Itau(receber, linhas, aCadaLinha, pulados);
            r.avisos = pulados.avisos();
        } else {
            // A known bank in a width without a reader, such as a Sicredi header of no more than
            // 240 characters. The bank's name stays in the message only, and the reading is marked
            // as having none.
            r.erro = QStringLiteral("O arquivo %1 é um retorno do banco %2 num leiaute que o programa não lê. Nada foi lido.").arg(nome, banco);
            r.banco = QString::fromLatin1(kSemBanco);
        }
    } catch (const Recusa& e) {
        // A file is accepted whole or not at all: one damaged record refuses the others too,
        // because the counts and amounts around it can no longer be relied on. Only a Recusa is
        // caught; any other exception goes on to the caller.
        r.linhas.clear();
        r.avisos.clear();
        r.erro = QStringLiteral("O arquivo %1 foi recusado, nada dele pode ser baixado.\n%2").arg(nome, e.texto);
    }
    return r;
}

} // namespace vk::retorno
