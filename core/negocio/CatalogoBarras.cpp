// The product catalogue look-up by barcode: the shop's catalogue program is started with the
// barcode as its one argument, reads the request file and writes the response file, which is
// read into tblEan; successful answers are kept in the shared cache.
#include "CatalogoBarras.h"

#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/os/Machine.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>

namespace vk::catalogo {

namespace {

// Looks up one barcode and turns the answer into a single row of tblEan. load_cts_Ean fills
// memotmp either from a stored row of the cache or from the response file of the external program,
// and from then on both sources follow the same path. Le_Secao_Memo picks named values out of
// memotmp, so memotmp must be filled before it is called. Fresh answers whose Retorno value begins
// with 000 are written back to the cache, whose local database is created when its file does not
// exist. The helpers here check the barcode, decode and split the text, and convert numbers.
vk::db::ConnectParams parametros(const QString& endereco)
{
    return parametrosConexao(NomeBancoFirebird(endereco));
}

// A barcode becomes part of file names and the program's argument: letters and digits only.
bool codigoValido(const QString& codigo)
{
    // The limit of 30 is also the width of COD_BARRAS in the cache table and of cod_barras in
    // tblEan.
    if (codigo.isEmpty() || codigo.size() > 30) return false;
    // The ranges are spelled out so that accented letters and non-Latin digits are refused, along
    // with dots, slashes and spaces that would change a file name.
    for (QChar c : codigo)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

// UTF-8 has to be tried first, because Latin-1 accepts any byte and would never report an error. A
// lone E9 byte followed by a plain letter is invalid UTF-8, so the whole text is then read as
// Latin-1 and the byte becomes é.
QString leTexto(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) return texto;
    return QString::fromLatin1(bytes); // a Windows program's file
}

// Accepts both LF and CRLF endings: "a\r\nb\r\n" splits into "a\r", "b\r" and "", and comes back
// as "a", "b". Just one empty last entry is dropped, so blank lines inside the text stay, and
// empty text gives an empty list.
QStringList linhas(const QString& texto)
{
    QStringList r = texto.split(QLatin1Char('\n'));
    for (QString& l : r)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}

// A comma counts as the decimal sign when there is no dot: "1,5" is read as 1.5, while "1.5" is
// left as it is. Text that cannot be parsed, including a missing value, gives a default Decimal
// instead of an error.
vk::Decimal numero(const QString& texto)
{
    QString t = texto.trimmed();
    if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
    return vk::Decimal::fromString(t).value_or(vk::Decimal());
}

} // namespace

void criaBancoCache(const QString& endereco)
{
    const vk::db::ConnectParams p = parametros(endereco);
    // A folder can only be made for a local path; in a host:path address the path belongs to the
    // server's disk.
    if (!vk::db::Database::isRemote(p.database)) QDir().mkpath(QFileInfo(p.database).absolutePath());
    vk::db::Database::create(p);
    vk::db::Database db;
    db.connect(p);
    db.executeImmediate(QStringLiteral("CREATE TABLE PRODUTO_COD_BARRAS (COD_BARRAS VARCHAR(30), "
                                       "TEXTO BLOB SUB_TYPE TEXT SEGMENT SIZE 80, TEXTO_JSON BLOB SUB_TYPE TEXT SEGMENT SIZE 80)"));
    // The index is not unique, so the table itself accepts repeated barcodes; load_cts_Ean counts
    // the rows first to choose between UPDATE and INSERT.
    db.executeImmediate(QStringLiteral("CREATE INDEX PRODUTO_COD_BARRAS_A ON PRODUTO_COD_BARRAS (COD_BARRAS)"));
    db.disconnect();
}

} // namespace vk::catalogo

// Scans memotmp for one section and returns values by position: valores[i] belongs to nomes[i].
// The list is always rebuilt with alto + 1 empty strings, so callers may index up to alto even if
// the section or a key is absent. The single name "all" instead joins every line of the section
// into valores[0], without line breaks.
void TfrmFuncoesAplicativo::Le_Secao_Memo(const QString& secao, const QStringList& nomes, int alto, QStringList& valores)
{
    const int quantos = std::max<int>(alto + 1, 0);
    valores = QStringList();
    for (int i = 0; i < quantos; ++i) valores << QString();
    const bool tudo = nomes.size() == 1 && nomes[0].compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    // The section name is uppercased but the line is compared exactly, so "Retorno" is found only
    // as a line reading <RETORNO>, with no spaces around it.
    const QString abre = QLatin1Char('<') + secao.toUpper() + QLatin1Char('>');
    bool dentro = false;
    for (const QString& linha : memotmp) {
        if (!dentro) {
            dentro = linha == abre;
            continue;
        }
        // Stops at the first end mark, so a second section of the same name is not read; without
        // an end mark the scan runs to the end of memotmp.
        if (linha == QLatin1String("<FIM>")) break;
        if (tudo) {
            if (!valores.isEmpty()) valores[0] += linha;
            continue;
        }
        // Only the first equals sign separates key and value: "A=b=c" gives the key "A" and the
        // value "b=c". Lines without one are skipped.
        const int igual = int(linha.indexOf(QLatin1Char('=')));
        if (igual < 0) continue;
        const QString chave = linha.left(igual);
        // Key case is ignored, and a key repeated in the section keeps its last value.
        for (int i = 0; i < nomes.size() && i < valores.size(); ++i)
            if (nomes[i].compare(chave, Qt::CaseInsensitive) == 0) valores[i] = linha.mid(igual + 1);
    }
}

// Returns true only when tblEan holds the new row. It returns false when the chk_cts setting is
// off, the barcode is refused, no answer is obtained or the answer does not begin with 000. In
// those cases tblEan is not touched, so it still has whatever an earlier call left there.
bool TfrmFuncoesAplicativo::load_cts_Ean(const QString& codigoBarras, Interlocutor& quem)
{
    if (!TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chk_cts")))) return false;
    const QString ean = codigoBarras.trimmed();
    if (!vk::catalogo::codigoValido(ean)) return false;

    const auto aviso = [&quem](const QString& texto) { quem.apresenta(Veredicto::aviso(texto)); };
    quem.aguarde(QStringLiteral("Consultando codigo de barras: ") + ean);

    const QString token = Busca_Valor_Referencia(QStringLiteral("edtCtsToken"));
    const QString cnpj = SoNumeros(Busca_Valor_Referencia(QStringLiteral("edtCtsCnpj")));
    const QString url = Busca_Valor_Referencia(QStringLiteral("edtCtsUrl"));
    const QString ambiente = Busca_Valor_Referencia(QStringLiteral("edtCtsAmbiente"));
    const QString programa = vk::os::localPath(Busca_Valor_Referencia(QStringLiteral("edtCTSPathExe1")) +
                                               Busca_Valor_Referencia(QStringLiteral("edtCTSPathExe2")));
    const QDir pasta = QFileInfo(programa).absoluteDir();
    QString cache = Busca_Valor_Referencia(QLatin1String(vk::catalogo::kChaveBancoCache));
    if (cache.trimmed().isEmpty()) {
        cache = QLatin1String(vk::catalogo::kBancoCachePadrao);
        Grava_Valor_Referencia(QLatin1String(vk::catalogo::kChaveBancoCache), cache);
    }

    bool respondido = false;
    // Lines of an earlier look-up must go, since Le_Secao_Memo reads memotmp below even when no
    // answer arrived.
    memotmp.clear();
    if (ambiente == QLatin1String("O")) {
        // Answered from the shared cache only; an unreachable cache leaves it unanswered.
        try {
            vk::db::Database db;
            db.connect(vk::catalogo::parametros(cache));
            vk::db::Query q(db);
            q.setSql(QStringLiteral("SELECT TEXTO FROM PRODUTO_COD_BARRAS WHERE COD_BARRAS = :c"));
            q.setParam(QStringLiteral("c"), ean);
            q.Open();
            if (!q.Eof()) {
                memotmp = vk::catalogo::linhas(q.FieldByName(QStringLiteral("TEXTO")).AsString());
                // Set as soon as the text is in memory, so an exception from closing or
                // disconnecting afterwards does not discard the answer.
                respondido = true;
            } else {
                aviso(QString::fromUtf8("Código de barras: ") + ean + QString::fromUtf8(" não foi localizado"));
            }
            q.Close();
            db.disconnect();
        } catch (const std::exception&) {
        }
    } else {
        // The request and response folders sit beside the program, and both must exist before
        // files are exchanged through them.
        QDir().mkpath(pasta.filePath(QStringLiteral("-fil")));
        QDir().mkpath(pasta.filePath(QStringLiteral("-resp")));
        QFile pedido(pasta.filePath(QStringLiteral("-fil/load") + ean + QStringLiteral(".txt")));
        if (pedido.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QStringList l{QStringLiteral("URL=") + url,   QStringLiteral("AMBIENTE=") + ambiente,
                                QStringLiteral("CNPJ=") + cnpj, QStringLiteral("TOKEN=") + token,
                                QStringLiteral("USER=") + usuario(), QStringLiteral("EAN=") + ean};
            pedido.write(l.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
            pedido.close();
        }
        const QString resposta = pasta.filePath(QStringLiteral("-resp/resp") + ean + QStringLiteral(".txt"));
        // The response name depends only on the barcode, so a leftover file would be taken at once
        // as the answer to this request. It must be removed before the program starts.
        QFile::remove(resposta);
        // One look-up at a time: a program left running is ended and given a moment to go.
        if (vk::os::terminateProcesses(programa)) QThread::msleep(1000);
        // The program runs detached, so the appearance of the response file is the only sign of
        // completion that the loop below looks for.
        QProcess::startDetached(programa, {ean}, pasta.absolutePath());
        // The longest wait is roughly the number of attempts times the interval: 20 attempts at
        // 500 ms would give about 10 seconds. Pending events are handled before each pause, so the
        // application keeps reacting between pauses.
        for (int i = 0; i < tentativasRespostaCts && !respondido; ++i) {
            QFile f(resposta);
            if (f.exists() && f.open(QIODevice::ReadOnly)) {
                memotmp = vk::catalogo::linhas(vk::catalogo::leTexto(f.readAll()));
                f.close();
                QFile::remove(resposta);
                respondido = true;
                break;
            }
            QCoreApplication::processEvents();
            QThread::msleep(static_cast<unsigned long>(std::max(intervaloRespostaCts, 0)));
        }
        if (!respondido)
            aviso(QStringLiteral("Arquivo de retorno da consulta: ") + ean + QStringLiteral("\r\n") +
                  QString::fromUtf8("não foi localizado"));
        QStringList retorno;
        // With no response memotmp is empty, yet retorno still has one empty entry, so reading
        // retorno[0] is valid.
        Le_Secao_Memo(QStringLiteral("Retorno"), {QStringLiteral("Retorno")}, 0, retorno);
        // Only successful answers are stored, so an error reply never replaces a good row in the
        // cache.
        if (respondido && retorno[0].startsWith(QLatin1String("000"))) {
            QStringList json;
            Le_Secao_Memo(QStringLiteral("Json-inicio"), {QStringLiteral("all")}, 0, json);
            try {
                const vk::db::ConnectParams p = vk::catalogo::parametros(cache);
                // The existence test works only for a local file; a remote database is not created
                // here, and if it cannot be reached the connection fails and the catch below takes
                // over.
                if (!vk::db::Database::isRemote(p.database) && !QFileInfo::exists(p.database))
                    vk::catalogo::criaBancoCache(cache);
                vk::db::Database db;
                db.connect(p);
                vk::db::Query q(db);
                q.setSql(QStringLiteral("SELECT COUNT(*) FROM PRODUTO_COD_BARRAS WHERE COD_BARRAS = :c"));
                q.setParam(QStringLiteral("c"), ean);
                q.Open();
                const bool existe = q.value(0).toInt() > 0;
                q.Close();
                q.setSql(existe ? QStringLiteral("UPDATE PRODUTO_COD_BARRAS SET TEXTO = :t, TEXTO_JSON = :j WHERE COD_BARRAS = :c")
                                : QStringLiteral("INSERT INTO PRODUTO_COD_BARRAS (COD_BARRAS, TEXTO, TEXTO_JSON) VALUES (:c, :t, :j)"));
                q.setParam(QStringLiteral("c"), ean);
                // Joined with the line ending that linhas splits on, so a later cache look-up
                // rebuilds the same list of lines.
                q.setParam(QStringLiteral("t"), memotmp.join(QStringLiteral("\r\n")));
                q.setParam(QStringLiteral("j"), json[0]);
                q.ExecSQL();
                // A failed commit is reported by the return value, so it is turned into an
                // exception to end in the same catch as the other database errors.
                if (!db.transaction().commit()) throw vk::db::DbError(QStringLiteral("cache não gravado"));
                db.disconnect();
            } catch (const std::exception&) {
                // The cache is a convenience: the answer is used all the same.
            }
        }
    }
    // Reached by both branches, answered or not, so the waiting text set at the start is replaced
    // in every case.
    quem.aguarde(QString());
    if (!respondido) return false;

    QStringList v;
    // Read again here because the cache branch has not looked at this section; stored text passes
    // the same test as a fresh answer.
    Le_Secao_Memo(QStringLiteral("Retorno"), {QStringLiteral("Retorno")}, 0, v);
    if (!v[0].startsWith(QLatin1String("000"))) {
        aviso(v[0]);
        return false;
    }

    using vk::db::FieldType;
    // The table is closed and its fields are rebuilt on each call; the fields must be defined
    // before CreateDataSet, and the single row is filled between Append and Post.
    tblEan.Close();
    tblEan.clearFields();
    tblEan.addField(QStringLiteral("cod_ncm"), FieldType::Integer);
    tblEan.addField(QStringLiteral("cod_cest"), FieldType::Integer);
    tblEan.addField(QStringLiteral("nome"), FieldType::String, 100);
    tblEan.addField(QStringLiteral("peso_b"), FieldType::Float);
    tblEan.addField(QStringLiteral("peso_L"), FieldType::Float);
    tblEan.addField(QStringLiteral("cod_barras"), FieldType::String, 30);
    tblEan.addField(QStringLiteral("unidade"), FieldType::String, 10);
    tblEan.addField(QStringLiteral("cBenef"), FieldType::String, 10);
    tblEan.addField(QStringLiteral("cfop"), FieldType::String, 5);
    tblEan.addField(QStringLiteral("cst"), FieldType::String, 5);
    for (const char* f : {"aIcms", "aSt", "aMva", "aRed"}) tblEan.addField(QLatin1String(f), FieldType::Float);
    tblEan.addField(QStringLiteral("cstPc"), FieldType::String, 2);
    tblEan.addField(QStringLiteral("grupo"), FieldType::String, 40);
    tblEan.CreateDataSet();
    tblEan.Append();
    const auto poe = [this](const char* campo, const QVariant& valor) { tblEan.FieldByName(QLatin1String(campo)).setValue(valor); };

    // Each v index below follows the order of these names, so adding one in the middle shifts the
    // later ones. The 8 is the highest index, for nine names.
    Le_Secao_Memo(QStringLiteral("Produto"),
                  {QStringLiteral("EAN"), QStringLiteral("produtoDescricao"), QStringLiteral("embalagemUnitariaPesoBruto"),
                   QStringLiteral("embalagemUnitariaPesoLiquido"), QStringLiteral("embalagemUnitariaUnidadeSigla"),
                   QStringLiteral("fabricanteMarcaDescricao"), QStringLiteral("mercadologicaDepartamentoNome"),
                   QStringLiteral("mercadologicaGrupoNome"), QStringLiteral("fabricanteNome")},
                  8, v);
    poe("cod_barras", v[0]);
    poe("nome", v[1]);
    poe("peso_b", vk::catalogo::numero(v[2]));
    poe("peso_L", vk::catalogo::numero(v[3]));
    poe("unidade", v[4]);
    poe("grupo", v[6]);

    Le_Secao_Memo(QStringLiteral("DadosTributarios"),
                  {QStringLiteral("tributarioCest"), QStringLiteral("tributarioNcm"), QStringLiteral("tributarioFiguraFiscal"),
                   QStringLiteral("CodigoBeneficioFiscalIcms")},
                  3, v);
    // Stored as integers, so leading zeros are lost: the digits 04011010 become 4011010. A missing
    // value becomes 0.
    poe("cod_cest", SoNumeros(v[0]).toInt());
    poe("cod_ncm", SoNumeros(v[1]).toInt());
    // The text "Nao Aplicavel" anywhere in the value leaves the field empty; otherwise the first
    // eight characters are kept.
    poe("cBenef", v[3].contains(QLatin1String("Nao Aplicavel")) ? QString() : v[3].left(8));

    Le_Secao_Memo(QStringLiteral("RegrasTributarias5"),
                  {QStringLiteral("tribRegraCfop"), QStringLiteral("tribIcmsCst"), QStringLiteral("tribIcmsAliq"),
                   QStringLiteral("tribIcmsStAliq"), QStringLiteral("tribIcmsStMva"), QStringLiteral("tribIcmsReducao"),
                   QStringLiteral("tribRegraPisCst")},
                  6, v);
    const QString cfop = SoNumeros(v[0]);
    // Puts a dot after the first digit: 5405 becomes 5.405, which fills the five characters of the
    // field. Digits after the fourth are dropped.
    poe("cfop", cfop.isEmpty() ? QString() : cfop.left(1) + QLatin1Char('.') + cfop.mid(1, 3));
    const QString cst = SoNumeros(v[1]);
    // Emptiness is tested before the conversion because an empty string converts to 0, and a
    // missing code would then look like a real one. The digits 060 reach PreencheZeros as the
    // number 60, with a width of 3.
    poe("cst", cst.isEmpty() ? QString() : PreencheZeros(cst.toLongLong(), 3));
    poe("aIcms", vk::catalogo::numero(v[2]));
    poe("aSt", vk::catalogo::numero(v[3]));
    poe("aMva", vk::catalogo::numero(v[4]));
    poe("aRed", vk::catalogo::numero(v[5]));
    const QString cstPc = SoNumeros(v[6]);
    poe("cstPc", cstPc.isEmpty() ? QString() : PreencheZeros(cstPc.toLongLong(), 2));
    tblEan.Post();
    return true;
}
