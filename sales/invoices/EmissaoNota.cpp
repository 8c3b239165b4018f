/*
 * Numbers a stored invoice, marks it issued and works out where its PDF lies. leNotaParaEmitir
 * loads the row, numeracaoDaEmissao or numeracaoPendente decides the numbering without touching
 * the database, and numeraNota draws and stores it. marcaEmitida or gravaNfsePortal records the
 * outcome afterwards; marcaEmitida copies n.nroNota into linked records, so it needs the structure
 * numeraNota has updated. These three stores each open their own Operacao and turn a DbError into
 * a failed Gravacao, so callers must check the result.
 */
#include "EmissaoNota.h"

#include <core/negocio/NumerosTomados.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vk::notas {

namespace {

// The names :v, :i and :c are taken by the key. A column list given to atualizaNota must use other
// names.
const QString kOndeNota = QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i AND COD_CLI = :c");

QVariantMap chaveNota(const NotaParaEmitir& n)
{
    return {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("i"), n.integrador}, {QStringLiteral("c"), n.codCli}};
}

// The key values go in last and would overwrite a column value of the same name. `colunas` is
// joined into the statement, so it must be fixed text with placeholders. Throwing when no row
// matches takes the callers to their catch before they commit.
void atualizaNota(TdtmAplicativo& api, const NotaParaEmitir& n, const QString& colunas, QVariantMap valores)
{
    const QVariantMap k = chaveNota(n);
    for (auto it = k.begin(); it != k.end(); ++it) valores.insert(it.key(), it.value());
    vk::db::Query u(api.mainDb, QStringLiteral("UPDATE NOTA_FISCAL SET ") + colunas + QStringLiteral(" WHERE ") + kOndeNota, valores, &api.mainTx);
    u.ExecSQL();
    if (u.RowsAffected() == 0) throw vk::db::DbError(QString::fromUtf8("Nota fiscal não encontrada."));
}

// Expects digits only. The leading "0" lets an empty text read as 0; "2147483647" still fits,
// while "2147483648" gives nullopt.
std::optional<int> inteiro(const QString& digitos)
{
    bool ok = false;
    const qlonglong v = (QStringLiteral("0") + digitos).toLongLong(&ok);
    if (!ok || v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}

} // namespace

// Gives nullopt when the three-part key finds no row. Null columns become 0 or an empty text, so
// an invoice not yet numbered has nroNota 0.
std::optional<NotaParaEmitir> leNotaParaEmitir(TdtmAplicativo& api, int nroVen, int integrador, int codCli)
{
    NotaParaEmitir n;
    n.nroVen = nroVen;
    n.integrador = integrador;
    n.codCli = codCli;
    const QVariantMap r = api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), kOndeNota, chaveNota(n));
    if (r.isEmpty()) return std::nullopt;
    const auto t = [&r](const char* c) { return r.value(QLatin1String(c)).toString().trimmed(); };
    const auto i = [&r](const char* c) { return r.value(QLatin1String(c)).toInt(); };
    n.codEmp = i("COD_EMP");
    n.nroNota = i("NRO_NOTA");
    n.serie = i("SERIE_NFE");
    n.tipoNota = t("TIPO_NOTA");
    n.servico = t("E_NFSE") == QLatin1String("T");
    n.impressa = t("NOTA_IMP") == QLatin1String("T");
    n.tipoImp = t("TIPO_IMP_NOTA");
    n.dataEmi = r.value(QStringLiteral("DATA_EMI")).toDate();
    // Filled by position: the order must follow NotaEmitida's fields, and two swapped integers
    // would still compile.
    n.emitida = NotaEmitida{nroVen, codCli, n.nroNota, i("NRO_CF"), i("NRO_CF_CX"), t("NROTITULO"), t("TIPO_NREF"),
                            vk::decimalOf(r.value(QStringLiteral("VLR_TOTAL"))).value_or(vk::Decimal())};
    // This count is what UpdateContasAreceber later weighs against its limit of one reference.
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT COUNT(*) FROM NOTAFISCAL_REF WHERE NRO_VEN = :v AND INTEGRADOR = :i"),
                    {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}}, &api.mainTx);
    q.Open();
    n.referencias = q.Fields(0).AsInteger();
    q.Close();
    return n;
}

// An invoice numbered 4501 keeps its number under model 7, and its empty `tipo` tells numeraNota
// not to draw. Under model 20 it keeps it only with `mesmoNumero`; otherwise "BLOCO" asks for a
// new one.
Numeracao numeracaoDaEmissao(const NotaParaEmitir& n, int modelo, bool mesmoNumero)
{
    Numeracao c;
    c.serie = n.serie;
    if (n.nroNota > 0) {
        // The NF-e keeps its number: a failed send goes again with it.
        if (modeloNfe(modelo) || mesmoNumero) {
            c.tipoImp = n.tipoImp;
            c.notaImp = n.impressa ? QStringLiteral("T") : QStringLiteral("F");
            return c;
        }
        c.tipo = QStringLiteral("BLOCO");
        return c; // a new form number, not issued until printed
    }
    c.tipoImp = QStringLiteral("1");
    if (modeloNfe(modelo)) {
        c.tipo = QStringLiteral("NFE");
        if (n.servico) {
            c.tipoImp = QStringLiteral("3");
            // Only the stored series becomes 99; numeraNota still draws the number under the
            // invoice's own series.
            c.serie = 99;
        }
    } else {
        c.tipo = QStringLiteral("BLOCO");
        // A model that is not printed is issued by its number.
        if (!modeloLayout(modelo)) c.notaImp = QStringLiteral("T");
    }
    return c;
}

// Unlike the single issue, this leaves NOTA_IMP as stored and gives a service invoice no special
// series or print kind. Model 20 without a number asks for "BLOCO"; with number 88 it asks for
// none.
Numeracao numeracaoPendente(const NotaParaEmitir& n, int modelo)
{
    Numeracao c;
    c.serie = n.serie;
    c.tipoImp = n.nroNota > 0 ? n.tipoImp : QStringLiteral("1");
    c.notaImp = n.impressa ? QStringLiteral("T") : QStringLiteral("F");
    if (n.nroNota <= 0) c.tipo = modeloLayout(modelo) ? QStringLiteral("BLOCO") : QStringLiteral("NFE");
    return c;
}

// The number is drawn before the operation opens, so each later failure has to give it back by
// hand. `n` changes only after the commit, so a failed store leaves it fit for another try.
vk::Gravacao numeraNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, NotaParaEmitir& n, const Numeracao& como)
{
    int numero = n.nroNota;
    bool novo = false;
    // A number drawn for a store that failed goes back to be taken again (in its own short
    // transaction; one that cannot go back now stays drawn for the next start).
    const auto devolve = [&] {
        // Only a number drawn in this call goes back; one the invoice already had stays with it.
        if (!novo || numero <= 0) return;
        vk::numeros::devolve(funcoes, como.tipo, numero, n.codEmp, n.serie);
    };
    try {
        if (!como.tipo.isEmpty()) {
            // In the library's own short transaction: two workstations never take the same number.
            numero = funcoes.Load_Numero_NF(como.tipo, n.tipoNota, n.codEmp, n.serie);
            // Set after the draw, so an exception inside the draw gives nothing back.
            novo = true;
        }
        if (numero <= 0) return vk::Gravacao::falha(QString::fromUtf8("Número da nota fiscal não obtido."));
        Operacao op(ctx);
        atualizaNota(op.aplicativo(), n, QStringLiteral("NRO_NOTA = :nro, TIPO_IMP_NOTA = :tipo, NOTA_IMP = :imp, SERIE_NFE = :serie"),
                     {{QStringLiteral("nro"), numero},
                      {QStringLiteral("tipo"), como.tipoImp},
                      {QStringLiteral("imp"), como.notaImp},
                      {QStringLiteral("serie"), como.serie}});
        // The invoice holds the number drawn for it in the same unit of work.
        if (novo) vk::numeros::retem(op.aplicativo(), funcoes, como.tipo, numero, n.codEmp, n.serie);
        // The titles need the new number before `n` may take it, hence the copy.
        NotaEmitida e = n.emitida;
        e.nroNota = numero;
        if (ctx.atual(&Contexto::receber)) UpdateContasAreceber(op, e, n.referencias);
        const vk::Gravacao g = op.commit();
        // A failed commit comes back as a value, not as an exception, so both this path and the
        // catch call devolve.
        if (!g) {
            devolve();
            return g;
        }
    } catch (const vk::db::DbError&) {
        devolve();
        return vk::Gravacao::falha(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    }
    n.nroNota = numero;
    n.emitida.nroNota = numero;
    // Changed last: the draw, the hold and the return must all name the series the number was
    // drawn under.
    n.serie = como.serie;
    return {};
}

// With year 2024, "202400000012345" is cut to "00000012345" and gives 12345 in both numbers, while
// `texto` keeps the whole reply. A remainder that is empty, has other characters or exceeds an int
// leaves both unset.
NumeroNfse numeroNfseDoPortal(const QString& texto, int ano)
{
    NumeroNfse r;
    r.texto = texto.trimmed();
    QString n = r.texto;
    if (n.left(4) == QString::number(ano).rightJustified(4, QLatin1Char('0'))) n = n.mid(4, 15);
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
    if (soDigitos.match(n).hasMatch()) {
        r.numero = inteiro(n);
        r.nroNota = r.numero;
    }
    return r;
}

// "2024/000000123" is stored as "2024000000123" and shortened to 123. Nine digits fit an int, so
// `numero` is set, and a reply without digits gives "0" and 0. `nroNota` stays unset.
NumeroNfse numeroNfseDoEmissor(const QString& texto)
{
    NumeroNfse r;
    r.texto = QString(texto).remove(QRegularExpression(QStringLiteral("\\D"))).left(20);
    if (r.texto.isEmpty()) r.texto = QStringLiteral("0");
    r.numero = inteiro(r.texto.right(9));
    return r;
}

// Service orders are reached through their links, with the link's own customer, and prescriptions
// directly by the sale number. Finding neither is no error, since the row counts are not checked.
void Gravar_Nota_Fiscal_em_Vinculo(Operacao& op, int nroVen, int codCli, int nota)
{
    TdtmAplicativo& api = op.aplicativo();
    const QList<QVariantMap> links =
        api.linhas(QStringLiteral("LINK_OPERACAO"), QStringLiteral("MANDA_OPER = 'NOTA FISCAL' AND MANDA_NRO_OPE = :v AND MANDA_COD_CLI = :c"),
                   {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codCli}});
    for (const QVariantMap& l : links) {
        if (l.value(QStringLiteral("RECEB_OPER")).toString().trimmed() != QLatin1String("ORDEM SERVICO")) continue;
        vk::db::Query u(api.mainDb, QStringLiteral("UPDATE ORDEM_SERVICO SET NRO_NOTA = :n WHERE COD_ORD = :o AND COD_CLI = :c"),
                        {{QStringLiteral("n"), nota}, {QStringLiteral("o"), l.value(QStringLiteral("RECEB_NRO_OPE"))},
                         {QStringLiteral("c"), l.value(QStringLiteral("RECEB_COD_CLI"))}},
                        &api.mainTx);
        u.ExecSQL();
    }
    vk::db::Query u(api.mainDb, QStringLiteral("UPDATE RECEITA SET NRO_NOTA = :n WHERE NRO_VEN_NOTA = :v AND COD_CLI = :c"),
                    {{QStringLiteral("n"), nota}, {QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codCli}}, &api.mainTx);
    u.ExecSQL();
}

vk::Gravacao marcaEmitida(const Contexto& ctx, const NotaParaEmitir& n, const std::optional<NumeroNfse>& nfse)
{
    try {
        Operacao op(ctx);
        if (nfse) {
            QString colunas = QStringLiteral("NOTA_IMP = 'T', NRO_NFSE_STR = :str");
            QVariantMap v{{QStringLiteral("str"), nfse->texto}};
            // Without a shortened number the column is left out of the statement and keeps what it
            // held.
            if (nfse->numero) {
                colunas += QStringLiteral(", NRO_NFSE = :num");
                v.insert(QStringLiteral("num"), *nfse->numero);
            }
            atualizaNota(op.aplicativo(), n, colunas, v);
        } else {
            atualizaNota(op.aplicativo(), n, QStringLiteral("NOTA_IMP = 'T'"), {});
        }
        Gravar_Nota_Fiscal_em_Vinculo(op, n.nroVen, n.codCli, n.nroNota);
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    }
}

// A refused text returns before an operation is opened, so nothing is written. NRO_NOTA may be
// replaced in the row, but `n` is const and still holds the earlier number.
vk::Gravacao gravaNfsePortal(const Contexto& ctx, const NotaParaEmitir& n, const NumeroNfse& nfse)
{
    // Marked issued only with an NFS-e number of whole digits that its column keeps whole.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,20}$"));
    if (!digitos.match(nfse.texto).hasMatch())
        return vk::Gravacao::falha(QString::fromUtf8("O número da NFS-e informado pelo portal (\"%1\") não é um número inteiro de até "
                                                     "20 dígitos: a nota não foi marcada como impressa. Consulte a NFS-e no portal "
                                                     "da prefeitura antes de enviar de novo.")
                                       .arg(nfse.texto.left(40)));
    try {
        Operacao op(ctx);
        QString colunas = QStringLiteral("NOTA_IMP = 'T', NRO_NFSE_STR = :str");
        QVariantMap v{{QStringLiteral("str"), nfse.texto}};
        // A number beyond the integer range keeps its text; the drawn number stays.
        if (nfse.numero) {
            colunas += QStringLiteral(", NRO_NFSE = :num");
            v.insert(QStringLiteral("num"), *nfse.numero);
        }
        if (nfse.nroNota) {
            colunas += QStringLiteral(", NRO_NOTA = :nro");
            v.insert(QStringLiteral("nro"), *nfse.nroNota);
        }
        atualizaNota(op.aplicativo(), n, colunas, v);
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    }
}

// The folders come from the key itself: a key starting "352403" has year "24" and month "03",
// giving "ano2024/Março", and the next 14 digits name the company folder.
QString caminhoPdfNfe(const QString& pasta, const QString& chave, bool homologacao)
{
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]{44}$"));
    const QString k = chave.trimmed();
    // The last digit must equal the one computed from the first 43, so a mistyped key usually
    // yields an empty path instead of a wrong one.
    if (pasta.trimmed().isEmpty() || !soDigitos.match(k).hasMatch() || vk::nfe::Modulo11NFE(k.left(43)) != k.mid(43, 1)) return {};
    static const QStringList meses{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QString::fromUtf8("Março"), QStringLiteral("Abril"),
                                   QStringLiteral("Maio"),    QStringLiteral("Junho"),     QStringLiteral("Julho"),  QStringLiteral("Agosto"),
                                   QStringLiteral("Setembro"), QStringLiteral("Outubro"),  QStringLiteral("Novembro"), QStringLiteral("Dezembro")};
    const int mes = k.mid(4, 2).toInt();
    // A key can pass the check digit and still carry month 00 or 13, which would index outside the
    // list of names.
    if (mes < 1 || mes > 12) return {};
    QString base = QString(pasta.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + k.mid(6, 14) + (homologacao ? QStringLiteral("_Hom") : QString()) + QStringLiteral("/ano20") + k.mid(2, 2) + QLatin1Char('/') +
           meses.at(mes - 1) + QStringLiteral("/Pdf/") + k + QStringLiteral("-nfe.pdf");
}

// Sale 812 gives a file named "NFS-e_812.pdf". Only the path is built; whether the file exists is
// not looked at.
QString caminhoPdfNfse(const QString& programa, const QString& cnpj, int nroVen)
{
    QString base = QString(programa).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + QStringLiteral("NFE/NFSE/") + QString(cnpj).remove(QRegularExpression(QStringLiteral("\\D"))) + QStringLiteral("/NFS-e_") +
           QString::number(nroVen) + QStringLiteral(".pdf");
}

bool pdfDentroDaPasta(const QString& arquivo, const QString& pasta)
{
    const QFileInfo f(arquivo);
    if (f.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0 || !f.isFile()) return false;
    const QString dentro = f.canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, hence the test on `raiz` below:
    // with an empty root, the bare slash would match the start of an absolute path.
    const QString raiz = QFileInfo(QString(pasta).replace(QLatin1Char('\\'), QLatin1Char('/'))).canonicalFilePath();
    // The added slash keeps "/docs/pdf2/a.pdf" from counting as inside "/docs/pdf".
    return !raiz.isEmpty() && dentro.startsWith(raiz + QLatin1Char('/'));
}

} // namespace vk::notas
