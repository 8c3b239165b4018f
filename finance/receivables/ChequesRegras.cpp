/*
 * Cheques are checked when typed, deleted, marked, compensated or returned in batches, and
 * exported as XML. Compensation draws a lot number, receives each cheque's mirror title, stamps
 * the cheque with the lot and records the batch; the XML writer later finds the cheques by that
 * same lot. A return takes only cheques that compensation has flagged and enters each one anew as
 * an active cheque. Both batches read each cheque again inside the caller's operation, skip those
 * whose state no longer fits, and post one total to the cash book and the desk.
 */
#include "ChequesRegras.h"
#include "RecebimentoRegras.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vk::receber {

namespace {

// The mirror title: the one open instalment a cheque's entry wrote.
const QString kEspelho = QStringLiteral("TIPO_OP = 'CHEQUE' and NUMERO_OP = :cod and NUMERO_CX = 0");

// Blank text, letters or a number beyond the int range give 0, which rejeicoesCheque reports as
// not filled in for bank, agency and cheque.
int inteiroDe(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString texto(const QVariantMap& linha, const char* campo) { return linha.value(QLatin1String(campo)).toString(); }
int inteiro(const QVariantMap& linha, const char* campo) { return linha.value(QLatin1String(campo)).toInt(); }
// A value that decimalOf cannot convert becomes a default Decimal, so one bad column does not stop
// a batch.
vk::Decimal valor(const QVariantMap& linha, const char* campo)
{
    return vk::decimalOf(linha.value(QLatin1String(campo))).value_or(vk::Decimal());
}

bool ligado(const QString& s) { return TextoParaBooleano(s); }

} // namespace

TrilhaCmc7 lerTrilhaCmc7(const QString& trilha)
{
    // Fixed 1-based positions: bank 2-4, agency 5-8, cheque 14-19, account 23-32.
    TrilhaCmc7 t;
    // mid counts from 0, so position 2 is index 1: a track starting "<3411234" gives bank 341 and
    // agency 1234. A track that is too short yields empty pieces, hence 0 for the numbers. The
    // account stays text and keeps its leading zeros.
    t.banco = inteiroDe(trilha.mid(1, 3));
    t.agencia = inteiroDe(trilha.mid(4, 4));
    t.cheque = inteiroDe(trilha.mid(13, 6));
    t.conta = trilha.mid(22, 10);
    return t;
}

QStringList rejeicoesCheque(RecordApi& receber, const ChequeDigitado& c, bool novo)
{
    // The refusals are gathered rather than stopping at the first, so the user can see them
    // together; an empty list means the cheque is accepted.
    QStringList r;
    if (c.cliente <= 0) r << QStringLiteral("Cliente não informado.");
    if (c.vendedor <= 0) r << QStringLiteral("Vendedor não informado.");
    if (c.emitente.trimmed().isEmpty()) r << QStringLiteral("Emitente não informado.");
    if (c.conta.trimmed().isEmpty()) r << QStringLiteral("Número da conta não informado.");
    if (c.banco == 0) r << QStringLiteral("Banco não informado.");
    if (c.agencia == 0) r << QStringLiteral("Agência não informado.");
    if (c.cheque == 0) r << QStringLiteral("Cheque não informado.");
    if (c.valor.isZero()) r << QStringLiteral("Valor do cheque não informado.");
    // The duplicate search is for new cheques only, because a stored cheque being edited would
    // find itself. Customer, cheque number and the first 15 characters of the account must all
    // match.
    if (novo && !receber.primeiraLinha(QStringLiteral("CHEQUES"), QStringLiteral("Cod_cli = :cli and nro_chq = :chq and nro_Cta = :cta"),
                                       {{QStringLiteral("cli"), c.cliente}, {QStringLiteral("chq"), c.cheque},
                                        {QStringLiteral("cta"), c.conta.left(15)}},
                                       QStringLiteral("COD_CHEQUE"))
                     .isEmpty())
        r << QStringLiteral("Cheque já lançado.");
    return r;
}

QStringList restricoesEliminacao(const QVariantMap& cheque)
{
    // A returned cheque normally gives both reasons, since retornaCheques leaves CHQ_COMP at 'T'.
    // An empty list lets the deletion go ahead.
    QStringList r;
    if (texto(cheque, "CHQ_COMP") == QLatin1String("T")) r << QStringLiteral("Cheque já compensado.");
    if (texto(cheque, "CHQ_RETORNADO") == QLatin1String("T")) r << QStringLiteral("Cheque retornado.");
    return r;
}

// The caller has to consult restricoesEliminacao first, as nothing is checked here. Both deletions
// belong together: a mirror title left behind would still be owed without its cheque. The mirror
// condition requires NUMERO_CX = 0, so rows with another value there stay.
void eliminaCheque(TdtmReceber& receber, int codigo)
{
    receber.DeleteRegistro(QStringLiteral("CHEQUES"), QStringLiteral("COD_CHEQUE = :cod"), {{QStringLiteral("cod"), codigo}});
    receber.DeleteRegistro(QStringLiteral("CONTASARECEBER"), kEspelho, {{QStringLiteral("cod"), codigo}});
}

void marca(RecordApi& receber, const QList<int>& codigos, const QString& marca)
{
    for (int cod : codigos)
        vk::dados::executaSql(receber, QStringLiteral("UPDATE CHEQUES SET SELECAO = :s WHERE COD_CHEQUE = :c"),
                              {{QStringLiteral("s"), marca}, {QStringLiteral("c"), cod}});
}

QVariantMap tituloEspelho(RecordApi& receber, int codigoCheque)
{
    // The answer is an empty map when no open mirror exists, a case compensaCheques accepts.
    return receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), kEspelho, {{QStringLiteral("cod"), codigoCheque}});
}

// The chart account and money account matter only when the cash book is in use. The name the
// cheques are passed to is required for compensation alone, because a return does not store it.
QStringList rejeicoesLiquidacao(const Liquidacao& l, bool compensacao)
{
    QStringList r;
    if (l.caixaGeral) {
        if (!TfrmFuncoesAplicativo::PlanoContasValido(l.planoContas)) r << QStringLiteral("Plano de contas não informado.");
        if (l.contaDinheiro <= 0) r << QStringLiteral("Conta de caixa dinheiro não informada.");
    }
    if (compensacao && l.repassadoA.trimmed().isEmpty()) r << QStringLiteral("Repassado a... não informado.");
    return r;
}

namespace {

// The cash book and the desk take the run's total, unless the setting keeps cheques off them.
void lancaCaixas(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Liquidacao& l, int tipo, const QString& historico,
                 const vk::Decimal& total, int vendedor)
{
    if (l.naoLancaCaixa) return;
    funcoes.LancaCaixaGeral(op, l.planoContas, historico, total, l.data, l.contaDinheiro);
    op.aplicativo(); // the desk entry is written on the main database, inside the operation
    // The field receives the seller's code here, not a chart account, and must be set before
    // GravaHistorico_ is called. It belongs to the shared funcoes object and keeps this value
    // afterwards.
    funcoes.CodPlanoContas = vendedor;
    funcoes.GravaHistorico_(tipo, total, historico, QStringLiteral("Cheque"), true, false, 0, 0);
}

// The batches read the row one code at a time, immediately before acting on it, so they decide on
// the stored state and not on what the list showed when the cheque was marked.
QVariantMap chequeDoCodigo(TdtmReceber& receber, int codigo)
{
    return receber.primeiraLinha(QStringLiteral("CHEQUES"), QStringLiteral("COD_CHEQUE = :cod"), {{QStringLiteral("cod"), codigo}});
}

} // namespace

ResultadoLote compensaCheques(Operacao& op, TfrmFuncoesAplicativo& funcoes, const QList<int>& codigos, const Liquidacao& l)
{
    TdtmReceber& receber = op.receber();
    TdtmAplicativo& aplicativo = op.aplicativo();
    ResultadoLote r;
    // The lot number is drawn before the loop because each cheque row is stamped with it and the
    // file name is built from it: lot 57 exported gives Chq57.XML. Without export the name stays
    // empty. The file itself is not written here.
    r.lote = aplicativo.BuscaGerador(QStringLiteral("Gera_codigo_Composto"));
    if (l.exportar) r.arquivoXml = QStringLiteral("Chq") + QString::number(r.lote) + QStringLiteral(".XML");
    // The desk gets one entry for the whole batch, so it carries the seller of the last cheque
    // processed, or 0 when none was.
    int vendedor = 0;
    for (int codigo : codigos) {
        const QVariantMap cheque = chequeDoCodigo(receber, codigo);
        // Deleted or compensated by another workstation since it was marked: its title was received there.
        if (cheque.isEmpty() || texto(cheque, "CHQ_COMP") == QLatin1String("T")) continue;
        const QVariantMap t = tituloEspelho(receber, codigo);
        // A cheque without its mirror title (the setting, or received elsewhere) is compensated all the same.
        if (!t.isEmpty()) {
            // The whole instalment, received on the compensation date into the money account;
            // the mirror goes by its own key (every open instalment has one).
            ContaRecebida recebida = recebidaDaParcela(t);
            recebida.contaBanco = l.contaDinheiro;
            recebida.obsPagamento = QStringLiteral("Baixado pelo Compensar Cheque");
            recebida.pagamento = l.data;
            // The amount received is the full instalment value of the title, whereas the batch
            // total below adds up the value on the cheque.
            recebida.pago = valor(t, "VLR_PAR");
            recebida.empresa = QStringLiteral("1");
            // The mirror's texts as stored, blanks and all.
            recebida.nroTitulo = texto(t, "NRO_TIT");
            recebida.obsTitulo = texto(t, "OBS_TIT");
            recebida.nomeCliente = texto(t, "NOM_CLI");
            recebida.tipoOp = texto(t, "TIPO_OP");
            recebida.planoConta = texto(t, "PLANO_CONTA");
            baixaParcela(receber, {recebida, vk::Decimal(), QDate()});
        }
        // The flag makes a second run skip this cheque and lets retornaCheques accept it. NRO_LOTE
        // is the link through which Gera_file_xm_cheques finds it.
        vk::dados::executaSql(receber,
                              QStringLiteral("UPDATE CHEQUES SET CHQ_COMP = 'T', NRO_LOTE = :lote, REPASSADO_A = :rep, DATA_COMP = :data "
                                             "WHERE COD_CHEQUE = :cod"),
                              {{QStringLiteral("lote"), r.lote}, {QStringLiteral("rep"), l.repassadoA.left(50)},
                               {QStringLiteral("data"), l.data}, {QStringLiteral("cod"), codigo}});
        vendedor = inteiro(cheque, "COD_VEN");
        // Only cheques that got this far are added, so total and count leave out the skipped ones
        // but include those without a mirror title.
        r.total += valor(cheque, "VLR_CHQ");
        ++r.quantidade;
    }
    // The list alternates column name and value, so entries must be added in pairs. The batch
    // borrows the columns of ITENSRECEITA: cod_mer holds the number of cheques, qtd_Rec the total,
    // Cultura whether it is exported and nom_mer who received the cheques, cut to 50 characters as
    // on the cheque row.
    QStringList lote{QStringLiteral("Nro_rec"), QString::number(r.lote),
                     QStringLiteral("cod_mer"), QString::number(r.quantidade),
                     QStringLiteral("qtd_Rec"), r.total.toShortString(),
                     QStringLiteral("Data_ope"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), l.data),
                     QStringLiteral("Cultura"), l.exportar ? QStringLiteral("SIM") : QStringLiteral("NAO"),
                     QStringLiteral("nom_mer"), l.repassadoA.left(50)};
    // The file name column is added only for an exported batch.
    if (!r.arquivoXml.isEmpty()) lote << QStringLiteral("Modalidade") << r.arquivoXml;
    aplicativo.INSERTFILE(QStringLiteral("ITENSRECEITA"), lote);
    // The posting comes after the loop because it needs the finished total; kind 7 marks a
    // compensation and kind 8, below, a return.
    lancaCaixas(op, funcoes, l, 7, QStringLiteral("Compensação de Cheques"), r.total, vendedor);
    return r;
}

ResultadoLote retornaCheques(Operacao& op, TfrmFuncoesAplicativo& funcoes, const QList<int>& codigos, const Liquidacao& l)
{
    TdtmReceber& receber = op.receber();
    ResultadoLote r;
    for (int codigo : codigos) {
        const QVariantMap c = chequeDoCodigo(receber, codigo);
        // Only a compensated cheque not yet returned comes back (another workstation may have run it).
        if (c.isEmpty() || texto(c, "CHQ_COMP") != QLatin1String("T") || texto(c, "CHQ_RETORNADO") == QLatin1String("T")) continue;
        // The new cheque's entry needs the customer's name, which is looked up by COD_CLI; a
        // customer no longer on file gives an empty name.
        const QString nomeCliente =
            receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), c.value(QStringLiteral("COD_CLI"))}},
                                  QStringLiteral("NOME"))
                .value(QStringLiteral("NOME"))
                .toString();
        // The returned cheque is owed again: a new active cheque and its mirror title.
        receber.INSERTCHEQUE(inteiro(c, "COD_CLI"), inteiro(c, "COD_VEN"), inteiro(c, "COD_BAN"), inteiro(c, "NRO_AGE"),
                             inteiro(c, "NRO_CHQ"), 0, texto(c, "NRO_CTA"), texto(c, "NOM_CHQ"), QStringLiteral("Cheque Devolvido"),
                             nomeCliente, QString(), c.value(QStringLiteral("DATA_EMI")).toDate(),
                             c.value(QStringLiteral("DATA_VEN")).toDate(), valor(c, "VLR_CHQ"), true, 0);
        // The old row keeps CHQ_COMP = 'T' and gains the returned flag, so neither batch will take
        // it again. What can be compensated from now on is the new cheque, entered with the
        // original dates, value and number.
        vk::dados::executaSql(receber, QStringLiteral("UPDATE CHEQUES SET CHQ_RETORNADO = 'T', DATA_RET = :data WHERE COD_CHEQUE = :cod"),
                              {{QStringLiteral("data"), l.data}, {QStringLiteral("cod"), codigo}});
        r.total += valor(c, "VLR_CHQ");
        ++r.quantidade;
    }
    // The total is passed with the same sign as in a compensation; the kind and the history text
    // tell the two apart. No seller is given.
    lancaCaixas(op, funcoes, l, 8, QStringLiteral("Retorno de Cheques"), r.total, 0);
    return r;
}

DestinoXml destinoXmlCheques(ConfigGeralStore& config)
{
    DestinoXml d;
    // The folder is stored in two settings that are joined directly, with nothing put between
    // them.
    d.pasta = config.Busca_Valor_Referencia(QStringLiteral("edtPathXML1")) + config.Busca_Valor_Referencia(QStringLiteral("edtPathXML2"));
    // An empty folder gets no separator, since a lone one would turn the file name into a path
    // from the root.
    if (!d.pasta.isEmpty()) d.pasta = IncluiBarra(d.pasta);
    d.nome = config.Busca_Valor_Referencia(QStringLiteral("edtXmlChqMatrizNome"));
    d.cpfCnpj = config.Busca_Valor_Referencia(QStringLiteral("edtXmlChqMatrizCnpj"));
    return d;
}

// Answers the path written, or an empty string on failure, with the reason in `erro` when the
// caller passed one. Quotes are turned back after escaping because they are legal in element text;
// a literal "&quot;" in a value has become "&amp;quot;" by then and is not touched.
QString Gera_file_xm_cheques(RecordApi& receber, const DestinoXml& destino, const QString& arquivo, int lote, QString* erro)
{
    // Values pass through the accent stripping; "&", "<" and ">" are escaped, so a holder
    // named "SILVA & FILHO" does not break the file the head office reads as XML.
    auto limpo = [](const QString& v) { return RemoveAcentos(v).toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\"")); };
    // Only the value is cleaned; the tag goes in as given and must be a valid XML name.
    auto MontaTagXml = [&](const QString& tag, const QString& v) {
        return QStringLiteral("    <") + tag + QLatin1Char('>') + limpo(v) + QStringLiteral("</") + tag + QStringLiteral(">\r\n");
    };
    // A missing date yields an empty element.
    auto data = [](const QVariant& v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    QString xml = QStringLiteral("<root>\r\n");
    // The lot must already be stamped on the cheques, so this has to run after compensaCheques and
    // with the number it answered. A lot without cheques produces a file holding just the root
    // element.
    for (const QVariantMap& c : receber.linhas(QStringLiteral("CHEQUES"), QStringLiteral("NRO_LOTE = :l"), {{QStringLiteral("l"), lote}})) {
        xml += QStringLiteral("  <elm>\r\n");
        xml += MontaTagXml(QStringLiteral("iCodigoAutoCheque"), texto(c, "COD_CHEQUE"));
        // Elements given a literal, such as this one, are the same for every cheque; the others
        // come from the cheque row or from the destination settings.
        xml += MontaTagXml(QStringLiteral("sRegional"), QStringLiteral("Parana"));
        xml += MontaTagXml(QStringLiteral("dtpDataEmissao"), data(c.value(QStringLiteral("DATA_EMI"))));
        xml += MontaTagXml(QStringLiteral("dtpBomPara"), data(c.value(QStringLiteral("DATA_VEN"))));
        xml += MontaTagXml(QStringLiteral("sAgencia"), texto(c, "NRO_AGE"));
        xml += MontaTagXml(QStringLiteral("sContaCorrente"), texto(c, "NRO_CTA"));
        xml += MontaTagXml(QStringLiteral("sNumeroCheque"), texto(c, "NRO_CHQ"));
        xml += MontaTagXml(QStringLiteral("crcValorCheque"), valor(c, "VLR_CHQ").toShortString());
        xml += MontaTagXml(QStringLiteral("sVendedor"), QStringLiteral("nome do vendedor"));
        xml += MontaTagXml(QStringLiteral("sAutorizou"), QStringLiteral("ADMINISTRADOR"));
        xml += MontaTagXml(QStringLiteral("sObservacoes"), texto(c, "OBSERV1"));
        xml += MontaTagXml(QStringLiteral("bDescontar"), QStringLiteral("1"));
        xml += MontaTagXml(QStringLiteral("bBaixado"), QStringLiteral("False"));
        xml += MontaTagXml(QStringLiteral("sSetor"), QStringLiteral("-"));
        xml += MontaTagXml(QStringLiteral("sRegiao"), QStringLiteral("-"));
        xml += MontaTagXml(QStringLiteral("sEmpresaCadastrou"), QStringLiteral("Parana"));
        xml += MontaTagXml(QStringLiteral("sEmpresaOrigem"), QStringLiteral("Parana"));
        // Written by hand because MontaTagXml would give an opening and a closing tag instead of
        // the self-closed form.
        xml += QStringLiteral("    <sLocalOndeFoiExportado/>\r\n");
        xml += MontaTagXml(QStringLiteral("TipoEmpresa"), QStringLiteral("1"));
        xml += MontaTagXml(QStringLiteral("CodigoDevolucaoCheque"), QStringLiteral("-1"));
        xml += MontaTagXml(QStringLiteral("iCodigoBanco"), texto(c, "COD_BAN"));
        // The customer's name and document come from the settings read by destinoXmlCheques, not
        // from the customer of the cheque.
        xml += MontaTagXml(QStringLiteral("sNomeCliente"), destino.nome);
        xml += MontaTagXml(QStringLiteral("sCPFCliente"), destino.cpfCnpj);
        xml += MontaTagXml(QStringLiteral("TipoCheque"), QStringLiteral("2"));
        xml += MontaTagXml(QStringLiteral("sLocalSerEnviado"), QStringLiteral("MATRIZ"));
        xml += MontaTagXml(QStringLiteral("sNomeEmitente"), texto(c, "NOM_CHQ"));
        xml += MontaTagXml(QStringLiteral("sCPFCNPJEmitente"), QStringLiteral("00.000.000/0000-00"));
        xml += MontaTagXml(QStringLiteral("iQtdPermitida"), QStringLiteral("10"));
        xml += QStringLiteral("  </elm>\r\n");
    }
    xml += QStringLiteral("</root>\r\n");

    // Two forms of the path are kept: the configured one, which is returned, and its local
    // translation, which is used on disk.
    const QString caminho = destino.pasta + arquivo;
    const QString local = vk::os::localPath(caminho);
    // The result is not tested, as a folder that could not be created makes the open below fail.
    QDir().mkpath(QFileInfo(local).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier file of the same name as it was and no half-written XML under the
    // final name.
    QSaveFile f(local);
    // The order matters: each step runs only if the one before succeeded, and commit can still
    // fail, so success is known only after it.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit()) {
        if (erro) *erro = f.errorString();
        return QString();
    }
    return caminho;
}

} // namespace vk::receber
