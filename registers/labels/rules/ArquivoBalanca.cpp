/*
 * Turns the products marked for the scale into the files that the scale makers' programs load.
 * ConfigBalanca supplies the settings; exportaTexto checks them, then takes the products through
 * pluDe, precoExportado and centavos into fixed-width text. The records are gathered in memory and
 * gravaArquivo runs last, so a bad setting or an index that overflows stops the export while the
 * old files are still in place. planilhaMicheletti applies the same code and price rules but
 * yields spreadsheet rows, and needs no settings.
 */
#include "ArquivoBalanca.h"

#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vk::balanca {

namespace {

// Windows-1252 uses one byte per character, so a field padded to n characters also takes n bytes
// in the file. Widths must therefore be applied before this call, not after it.
QByteArray cp1252(const QString& t)
{
    QStringEncoder e("windows-1252");
    return e.encode(t);
}

// A zero-filled number, or nothing when it does not fit.
std::optional<QString> zeros(qint64 n, int largura)
{
    // zeros(750, 7) gives 0000750, while 1234567 in width 6 gives nothing, as does a negative
    // number. Width 0 refuses even 0, because its text is already one digit long.
    const QString t = QString::number(n);
    if (n < 0 || t.size() > largura)
        return std::nullopt;
    return t.rightJustified(largura, u'0');
}

QString texto(const QString& t, int largura)
{
    // Text may be cut where a number may not: a shortened name is still readable, but a shortened
    // price would be another price.
    return t.left(largura).leftJustified(largura, u' ');
}

// Widths by their key in the settings. The lookup is exact, and a key that larguras was not asked
// for reads as 0, which makes zeros refuse every number.
struct Larguras {
    QMap<QString, int> w;
    int operator[](const char* k) const { return w.value(QString::fromLatin1(k)); }
};

// Reads the widths a maker's records use; any that is not a whole number stops the export.
Larguras larguras(const ConfigBalanca& c, const QString& secao, std::initializer_list<std::pair<const char*, const char*>> chaves)
{
    Larguras l;
    for (const auto& [chave, nome] : chaves) {
        bool ok = false;
        const QString t = c.valor(secao, QString::fromLatin1(chave)).trimmed();
        // An empty value is not a number, so a missing key also stops the export here. Zero is
        // accepted.
        const int n = t.toInt(&ok);
        if (!ok || n < 0)
            throw ErroBalanca(QString::fromUtf8("Configuração da balança inválida: \"%1\" (%2) deve ser um número inteiro.")
                                  .arg(QString::fromUtf8(nome), QString::fromLatin1(chave)));
        l.w.insert(QString::fromLatin1(chave), n);
    }
    return l;
}

// Loads the whole list before any record is built, in COD_RED order, which is also the order of
// the records in the files.
std::vector<ProdutoBalanca> produtos(TdtmAplicativo& api)
{
    std::vector<ProdutoBalanca> v;
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select COD_RED, COD_BAR, NOM_MER, APE_CUP, UNI_BAL, GARANTIA, VLR_VEN, VLR_PROMO, CTRL_PER_PROMO, "
                            "DATA_INI_PROMO, DATA_FIM_PROMO from MERCADORIAS where PRO_ATIVO = 'T' and PRO_BALANCA = 'T' order by COD_RED"));
    for (q.Open(); !q.Eof(); q.Next()) {
        // Fields are taken by position, so this list and the columns of the select must change
        // together.
        ProdutoBalanca p;
        p.codigo = q.Fields(0).AsInteger();
        p.barras = q.Fields(1).AsString();
        p.nome = q.Fields(2).AsString();
        p.apelido = q.Fields(3).AsString();
        p.unidade = q.Fields(4).AsString().trimmed();
        p.garantia = q.Fields(5).AsInteger();
        p.venda = q.Fields(6).AsDecimal();
        p.promocao = q.Fields(7).AsDecimal();
        p.controlaPeriodo = q.Fields(8).AsString().trimmed();
        p.inicioPromocao = q.Fields(9).AsDate();
        p.fimPromocao = q.Fields(10).AsDate();
        v.push_back(std::move(p));
    }
    q.Close();
    return v;
}

qint64 centavos(const vk::Decimal& preco)
{
    // The price becomes whole cents, with halves going to the even cent: 2.345 gives 234 and 2.355
    // gives 236. The records need an integer because zeros only fills integers.
    return preco.multiply(100, 0, vk::Rounding::HalfEven).toInt64();
}

// Writes the bytes to `final` + "1", then the same bytes over `final` in one step.
void gravaArquivo(const QString& final, const QByteArray& dados, ResultadoBalanca& r)
{
    const QString temporario = final + QLatin1Char('1');
    QFile::remove(temporario);
    QFile t(temporario);
    // The flush is part of the test because write may only fill a buffer; a full disk can show up
    // as late as here. The "1" copy stays in the folder afterwards.
    if (!t.open(QIODevice::WriteOnly) || t.write(dados) != dados.size() || !t.flush())
        throw ErroBalanca(QString::fromUtf8("Não foi possível gravar o arquivo ") + temporario);
    t.close();
    // QSaveFile writes to a file of its own and renames it over the target in commit. If any step
    // fails, the previous final file is left as it was.
    QSaveFile f(final);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw ErroBalanca(QString::fromUtf8("Não foi possível gravar o arquivo ") + final);
    r.arquivos << final;
}

QString deixado(const ProdutoBalanca& p, const QString& motivo)
{
    // The two texts go in through one arg call, so a % sign followed by a digit in a product name
    // is not taken for a placeholder. A result looks like "12 - QUEIJO (preço maior que o campo)".
    return QStringLiteral("%1 - %2 (%3)").arg(p.codigo).arg(p.nome.trimmed(), motivo);
}

} // namespace

QString ConfigBalanca::arquivoPadrao()
{
    return QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("configBalanca.ini"));
}

// Replaces whatever was loaded before. The clearing comes ahead of the open, so a file that cannot
// be opened leaves no old values behind.
void ConfigBalanca::le(const QString& arquivo)
{
    m_secoes.clear();
    m_ordem.clear();
    m_ordemSecoes.clear();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return; // a missing file reads as every value empty
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // UTF-8 is tried first because accented Windows-1252 text is rarely valid UTF-8: a ç is the
    // byte E7, which cannot be followed by a plain letter. hasError has to be asked after the text
    // is converted. Files saved by grava take the second route when they hold accents; plain ASCII
    // reads the same in both.
    QString conteudo = utf8.decode(bytes);
    if (utf8.hasError())
        conteudo = QStringDecoder("windows-1252").decode(bytes);
    QString secao;
    for (QString linha : conteudo.split(QLatin1Char('\n'))) {
        // Trimming also drops the CR left by the split at LF. Comment lines are not stored, so
        // grava writes a file without them.
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            secao = linha.mid(1, linha.size() - 2);
            // A section is noted even when it has no keys, so grava still writes its heading. A
            // section that appears twice is merged into one.
            if (!m_ordemSecoes.contains(secao))
                m_ordemSecoes << secao;
            continue;
        }
        // The split is at the first equals sign, so a value may contain others. Blanks right after
        // the sign stay in the value, which is why exportaTexto trims what it reads. Lines ahead
        // of the first section, or with no key, are dropped.
        const int igual = int(linha.indexOf(QLatin1Char('=')));
        if (igual > 0 && !secao.isEmpty())
            define(secao, linha.left(igual).trimmed(), linha.mid(igual + 1));
    }
}

void ConfigBalanca::grava(const QString& arquivo) const
{
    // m_secoes is sorted by key, so the two order lists decide the layout and a file that is read
    // and saved keeps its sequence.
    QByteArray saida;
    for (const QString& secao : m_ordemSecoes) {
        saida += cp1252(QLatin1Char('[') + secao + QLatin1Char(']')) + "\r\n";
        for (const QString& chave : m_ordem.value(secao))
            saida += cp1252(chave + QLatin1Char('=') + m_secoes.value(secao).value(chave)) + "\r\n";
        saida += "\r\n";
    }
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(saida) != saida.size() || !f.commit())
        throw ErroBalanca(QString::fromUtf8("Não foi possível gravar o arquivo ") + arquivo);
}

QString ConfigBalanca::valor(const QString& secao, const QString& chave) const
{
    // The section name must match exactly; only the key ignores case.
    const auto s = m_secoes.constFind(secao);
    if (s == m_secoes.constEnd())
        return {};
    // Keys are found without regard to case, as the Windows profile routines find them.
    for (auto i = s->constBegin(); i != s->constEnd(); ++i)
        if (i.key().compare(chave, Qt::CaseInsensitive) == 0)
            return i.value();
    return {};
}

// Keeps the three members in step. An existing key changes its value but keeps its first spelling
// and its place; a new one goes to the end of its section. m_ordem must hold the same spelling as
// m_secoes, because grava looks values up by it. When a file repeats a key, the last value wins.
void ConfigBalanca::define(const QString& secao, const QString& chave, const QString& valor)
{
    if (!m_ordemSecoes.contains(secao))
        m_ordemSecoes << secao;
    QMap<QString, QString>& s = m_secoes[secao];
    for (auto i = s.begin(); i != s.end(); ++i)
        if (i.key().compare(chave, Qt::CaseInsensitive) == 0) {
            i.value() = valor;
            return;
        }
    s.insert(chave, valor);
    m_ordem[secao] << chave;
}

qint64 pluDe(const QString& barras)
{
    // "12-34" gives 1234. Leading zeros count towards the six digits, so "0000123" is refused
    // though its value is small, and a 13-digit barcode is refused too. "0" gives 0, a valid code,
    // so callers must test for less than zero.
    QString d;
    for (QChar c : barras)
        if (c.isDigit())
            d += c;
    if (d.isEmpty() || d.size() > 6)
        return -1;
    return d.toLongLong();
}

vk::Decimal precoExportado(const ProdutoBalanca& p, const QDate& hoje)
{
    // With a sale price of 10.00, a promotion of 7.50 and control "T" from the 1st to the 10th,
    // the 10th still gives 7.50 and the 11th gives 10.00. Control "T" without both dates, or a
    // control that is neither "F" nor "T", falls back to the sale price.
    if (p.promocao.sign() > 0) {
        if (p.controlaPeriodo == QLatin1String("F"))
            return p.promocao;
        if (p.controlaPeriodo == QLatin1String("T") && p.inicioPromocao.isValid() && p.fimPromocao.isValid() &&
            p.inicioPromocao <= hoje && hoje <= p.fimPromocao)
            return p.promocao;
    }
    return p.venda;
}

ResultadoBalanca exportaTexto(TdtmAplicativo& api, Fabricante fabricante, const ConfigBalanca& c, const QDate& hoje,
                              const std::function<void(const ProdutoBalanca&)>& progresso)
{
    // 1. Everything that could stop the export is checked before any file is touched.
    const QString secao = fabricante == Fabricante::Filizola ? kSecaoFilizola : fabricante == Fabricante::Toledo ? kSecaoToledo : kSecaoUrano;
    // Each maker's keys carry this ending, as in Endereco_t for Toledo. Setor is the exception: it
    // is read without one and only Filizola requires it.
    const QString sufixo = fabricante == Fabricante::Filizola ? QString() : fabricante == Fabricante::Toledo ? QStringLiteral("_t") : QStringLiteral("_U");
    auto chave = [&](const char* k) { return QString::fromLatin1(k) + sufixo; };
    Larguras w;
    int departamento = 0, etiqueta = 0;
    if (fabricante == Fabricante::Filizola)
        w = larguras(c, secao, {{"TCod", "Tamanho do código"}, {"TNome", "Tamanho do nome"}, {"TPreco", "Tamanho do preço"},
                                {"TVal", "Tamanho da validade"}, {"TSNome", "Tamanho do nome (setor)"}, {"TSInd", "Tamanho do índice"},
                                {"TSTecla", "Tamanho da tecla"}});
    else if (fabricante == Fabricante::Toledo) {
        w = larguras(c, secao, {{"TCod_t", "Tamanho do código"}, {"TNome_t", "Tamanho do nome"}, {"TPreco_t", "Tamanho do preço"},
                                {"TVal_t", "Tamanho da validade"}, {"TSTecla_t", "Tamanho da etiqueta e departamento"}});
        // Empty counts as 0; anything else must be a number that fits its field.
        for (auto [k, destino, nome] : {std::tuple{"TSNome_t", &departamento, "Departamento dos itens"},
                                        std::tuple{"TSInd_t", &etiqueta, "Etiqueta no departamento"}}) {
            // In the Toledo section these two keys hold the values to print, whereas the Filizola
            // keys TSNome and TSInd hold widths. Both values share the width TSTecla_t.
            const QString t = c.valor(secao, QString::fromLatin1(k)).trimmed();
            bool ok = true;
            *destino = t.isEmpty() ? 0 : t.toInt(&ok);
            // The record below dereferences these same two zeros calls without a test, so this
            // check is what guarantees they hold a value. It also means TSTecla_t must be at least
            // 1, since even the default 0 needs one digit.
            if (!ok || *destino < 0 || !zeros(*destino, w["TSTecla_t"]))
                throw ErroBalanca(QString::fromUtf8("Configuração da balança inválida: \"%1\" não cabe em %2 dígitos.")
                                      .arg(QString::fromUtf8(nome))
                                      .arg(w["TSTecla_t"]));
        }
    } else {
        w = larguras(c, secao, {{"TCod_U", "Tamanho do código"}, {"TNome_U", "Tamanho do nome"}, {"TPreco_U", "Tamanho do preço"},
                                {"TVal_U", "Tamanho da validade"}});
        // The comma and the two decimals take three places, and at least one digit must stand
        // before them: width 4 holds up to 9,99.
        if (w["TPreco_U"] < 4)
            throw ErroBalanca(QString::fromUtf8("Configuração da balança inválida: o tamanho do preço deve ser ao menos 4."));
    }
    QString pasta = c.valor(secao, chave("Endereco")).trimmed();
    const QString cadastro = c.valor(secao, chave("Cadastro")).trimmed();
    const QString setor = c.valor(secao, QStringLiteral("Setor")).trimmed();
    if (cadastro.isEmpty() || (fabricante == Fabricante::Filizola && setor.isEmpty()))
        throw ErroBalanca(QString::fromUtf8("Configuração da balança sem o nome do arquivo."));
    // The folder is tested and opened through its local form, while the message shows it as the
    // settings have it.
    const QString local = vk::os::localPath(pasta);
    if (pasta.isEmpty() || !QFileInfo(local).isDir())
        throw ErroBalanca(QString::fromUtf8("Pasta do sistema da balança não encontrada: ") + pasta);

    // 2. The records.
    ResultadoBalanca r;
    QByteArray produtosArq, setorArq;
    for (const ProdutoBalanca& p : produtos(api)) {
        // Called before the filters, so it also sees products that are then skipped or left out.
        if (progresso)
            progresso(p);
        const qint64 plu = pluDe(p.barras);
        // These products are counted nowhere: neither in exportados nor in deixados, so the
        // closing message does not mention them.
        if (plu < 0)
            continue; // no usable code: not for the scale
        const qint64 preco = centavos(precoExportado(p, hoje));
        const bool unidade = p.unidade == QLatin1String("U");
        QByteArray registro;
        std::optional<QString> cod, prc, val;
        if (fabricante == Fabricante::Filizola) {
            cod = zeros(plu, w["TCod"]);
            prc = zeros(preco, w["TPreco"]);
            val = zeros(p.garantia, w["TVal"]);
            // With widths 6, 10, 7 and 3, code 123 sold by unit, short name QUEIJO, price 7.50 and
            // 30 days give 000123, U, QUEIJO and four blanks, 0000750, 030.
            if (cod && prc && val)
                registro = cp1252(*cod + (unidade ? QStringLiteral("U") : QStringLiteral("P")) + texto(p.apelido, w["TNome"]) + *prc + *val);
        } else if (fabricante == Fabricante::Toledo) {
            cod = zeros(plu, w["TCod_t"]);
            prc = zeros(preco, w["TPreco_t"]);
            val = zeros(p.garantia, w["TVal_t"]);
            // The name comes last here and the unit mark is 1 or 0. With department 1, label 0,
            // TSTecla_t 2 and widths 6, 6 and 3, the same product starts 01001000123000750030.
            if (cod && prc && val)
                registro = cp1252(*zeros(departamento, w["TSTecla_t"]) + *zeros(etiqueta, w["TSTecla_t"]) +
                                  (unidade ? QStringLiteral("1") : QStringLiteral("0")) + *cod + *prc + *val + texto(p.apelido, w["TNome_t"]));
        } else {
            cod = zeros(plu, w["TCod_U"]);
            val = zeros(p.garantia, w["TVal_U"]);
            // The price with two decimals and a comma: 7.5 in width 9 is 000007,50.
            const auto inteiros = zeros(preco / 100, w["TPreco_U"] - 3);
            // The sign needs its own test: -50 cents divided by 100 is 0, which zeros would
            // accept.
            if (inteiros && preco >= 0)
                prc = *inteiros + QLatin1Char(',') + QString::number(preco % 100).rightJustified(2, u'0');
            if (cod && prc && val)
                registro = QByteArray("\n\x02") + cp1252(*cod + (unidade ? QStringLiteral("U") : QStringLiteral("P")) +
                                                         texto(p.apelido, w["TNome_U"]) + *prc + *val + QStringLiteral("D"));
        }
        // Only the first field that fails is named, in the order code, price, validity.
        if (!cod || !prc || !val) {
            r.deixados << deixado(p, !cod ? QString::fromUtf8("código maior que o campo")
                                 : !prc ? QString::fromUtf8("preço maior que o campo")
                                        : QString::fromUtf8("validade maior que o campo"));
            continue;
        }
        produtosArq += registro + "\r\n";
        ++r.exportados;
        if (fabricante == Fabricante::Filizola) {
            // The index is the count of exported products, already raised for this one, so it
            // starts at 1 and products left out make no gap. With TSInd 3 the 1000th product stops
            // the export, still before any file is written.
            const auto indice = zeros(r.exportados, w["TSInd"]);
            if (!indice)
                throw ErroBalanca(QString::fromUtf8("Configuração da balança inválida: o índice do setor não cabe em %1 dígitos.").arg(w["TSInd"]));
            // One sector line for each product record: with TSNome 8, TSInd 3 and TSTecla 3 the
            // first one is GERAL and three blanks, the code, 001 and 000.
            setorArq += cp1252(texto(QStringLiteral("GERAL"), w["TSNome"]) + *cod + *indice + QString(w["TSTecla"], u'0')) + "\r\n";
        }
    }

    // 3. The files: the "1" files, then the final ones replaced whole.
    const QDir dir(local);
    // An export without records still replaces the file, with an empty one.
    gravaArquivo(dir.filePath(cadastro), produtosArq, r);
    if (fabricante == Fabricante::Filizola)
        gravaArquivo(dir.filePath(setor), setorArq, r);
    return r;
}

PlanilhaMicheletti planilhaMicheletti(TdtmAplicativo& api, const QDate& hoje,
                                      const std::function<void(const ProdutoBalanca&)>& progresso)
{
    // No field has a fixed width here, so nothing is left out for its size and the price goes out
    // as it is, without passing through cents.
    PlanilhaMicheletti r;
    const QStringList titulos{QStringLiteral("Nome"), QStringLiteral("PLU"), QString::fromUtf8("Código"),
                              QString::fromUtf8("Tipo de código de barras"), QString::fromUtf8("Preço unitário"), QStringLiteral("Unidade"),
                              QStringLiteral("Tipo de unidades"), QStringLiteral("Depto"), QStringLiteral("Tara"), QStringLiteral("Validade"),
                              QStringLiteral("Tipo de embalagem"), QStringLiteral("Peso da embalagem"),
                              QString::fromUtf8("Tolerância da embalagem(%)"), QStringLiteral("Receita1"), QStringLiteral("Receita2"),
                              QString::fromUtf8("Múltiplas etiquetas"), QString::fromUtf8("Promoção"), QStringLiteral("Percentual de gelo"),
                              QStringLiteral("JudgeCode")};
    // Every cell is a value followed by its type mark, so the 19 titles make 38 entries. The
    // product rows below must keep the same 19 pairs in the same order; the code fills both PLU
    // and Código.
    QStringList linha;
    for (const QString& t : titulos)
        linha << t << QStringLiteral("A");
    r.linhas << linha;
    for (const ProdutoBalanca& p : produtos(api)) {
        if (progresso)
            progresso(p);
        const qint64 plu = pluDe(p.barras);
        if (plu < 0)
            continue;
        const QString codigo = QString::number(plu);
        const bool unidade = p.unidade == QLatin1String("U");
        const auto N = QStringLiteral("N");
        const auto A = QStringLiteral("A");
        r.linhas << QStringList{p.nome, A, codigo, A, codigo, A, QStringLiteral("24"), N, precoExportado(p, hoje).toString(), N,
                                unidade ? QStringLiteral("10") : QStringLiteral("4"), A, QString(), A, QStringLiteral("2"), N,
                                QStringLiteral("0"), N, QString::number(p.garantia), N, QStringLiteral("0"), N, QStringLiteral("0"), N,
                                QStringLiteral("5"), N, QStringLiteral("0"), N, QStringLiteral("0"), N, QStringLiteral("0"), N,
                                QStringLiteral("0"), N, QStringLiteral("0"), N, QStringLiteral("0"), N};
        ++r.exportados;
    }
    return r;
}

QString mensagemFinal(const ResultadoBalanca& r)
{
    // Only the products in deixados are listed.
    QString m = QString::fromUtf8("Envio de arquivos concluído.");
    if (!r.deixados.isEmpty())
        m += QString::fromUtf8("\r\nProdutos não enviados (o código, o preço ou a validade não cabe no campo da balança):\r\n") +
             r.deixados.join(QStringLiteral("\r\n"));
    return m;
}

} // namespace vk::balanca
