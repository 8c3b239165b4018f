// The receivable postings of the receivables data module: which columns each posting writes
// and how each value is converted. The amounts, dates and instalments are the callers' rules.
#include "ConfigGeral.h"
#include "dtmGerencia.h"
#include "dtmReceber.h"
#include "ContaRecebida.h"

#include <base/frmfuncvkq.h>

namespace {

// Gives the number with a "0" in front, so 7 becomes "07" and 0 becomes "00". It expects a number
// that is not negative, since -5 would become "0-5", which is no longer a number.
QString zl(qint64 n) { return QStringLiteral("0") + QString::number(n); }
// Any decimal comma in the text becomes a point in INSERTFILE, unless the module's insert rules
// keep values as given, and in UPDATEFILE_Matriz.
QString dec(const vk::Decimal& v) { return v.toShortString(); }
// "MM/DD/AAAA" as FormataDataPadrao writes it (an invalid date gives "00/00/0000"), without its
// pattern look-up: a posting writes three dates and a return file posts thousands.
QString mda(const QDate& d)
{
    // An invalid QDate answers 0 for year, month and day, so it passes the range test below and
    // comes out as "00/00/0000" with no case of its own.
    const int ano = d.year();
    // The digits below have room for exactly four year digits. A negative year or one past 9999
    // goes to the general formatter instead.
    if (ano < 0 || ano > 9999) return FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), d);
    const auto digito = [](int v) { return QChar(u'0' + v); };
    const int mes = d.month(), dia = d.day();
    // For 5 March 2024 the month gives 0 and 3, the day 0 and 5, and the year 2024/1000 = 2, 20 %
    // 10 = 0, 202 % 10 = 2 and 2024 % 10 = 4, which makes "03/05/2024".
    const QChar t[10] = {digito(mes / 10), digito(mes % 10), u'/', digito(dia / 10), digito(dia % 10), u'/',
                         digito(ano / 1000), digito(ano / 100 % 10), digito(ano / 10 % 10), digito(ano % 10)};
    // The array has no terminating zero, so its length must be passed.
    return QString(t, 10);
}
// The interest of one day is taken on the instalment and not on the whole title, and is rounded to
// 2 places before it becomes text.
QString jurosDia(const vk::Decimal& parcela, const vk::Decimal& taxa) { return dec(ArredondaCasas(2, PorCento(parcela, taxa))); }

} // namespace

// Posts one open instalment. Its balance VLR_SALDO starts equal to the instalment, the interest
// VLR_JUROS at 0 and the slip flags at "F". The caller calls it once per instalment, with the same
// title total each time, and nothing here checks that the instalments add up to that total.
void TdtmReceber::INSERTCONTA(int cliente, int vendedor, int parcela, int totalParcelas, const QString& cheques,
                             const QString& nroTitulo, const QString& obs, const QString& nomeCliente,
                             const QDate& emissao, const QDate& vencimento, const vk::Decimal& vlrParcela,
                             const vk::Decimal& vlrTitulo, const vk::Decimal& taxaJurosDia, const vk::Decimal& comissao,
                             const QString& tipoOp, const QString& numeroOp,
                             const QString& numeroCx, const QString& empresa, const QString& planoConta)
{
    // The list is read two by two, column then value, so an entry added without its partner would
    // shift the ones after it. An empty text leaves its column out of the insert, unless the
    // module keeps empty values. The "0" before the company therefore makes an empty company go in
    // as "0". Title, note and client name are cut here, while the operation, cash and account plan
    // texts go in whole and must fit their columns.
    INSERTFILE(QStringLiteral("CONTASARECEBER"), {
        QStringLiteral("COD_CLI"), zl(cliente),
        QStringLiteral("COD_Ven"), zl(vendedor),
        QStringLiteral("NRO_TIT"), nroTitulo.left(20),
        QStringLiteral("NRO_PAR"), zl(parcela),
        QStringLiteral("DATA_EMI"), mda(emissao),
        QStringLiteral("DATA_VEN"), mda(vencimento),
        QStringLiteral("VLR_PAR"), dec(vlrParcela),
        QStringLiteral("VLR_SALDO"), dec(vlrParcela),
        QStringLiteral("comissao"), dec(comissao),
        QStringLiteral("OBS_TIT"), obs.left(50),
        QStringLiteral("NOM_CLI"), nomeCliente.left(50),
        QStringLiteral("BOL_REC"), QStringLiteral("F"),
        QStringLiteral("SELECBOL"), QStringLiteral("F"),
        QStringLiteral("CHEQUES"), cheques,
        QStringLiteral("VLR_JUROS"), QStringLiteral("0"),
        QStringLiteral("cod_emp"), QStringLiteral("0") + empresa,
        QStringLiteral("TIPO_OP"), tipoOp,
        QStringLiteral("NUMERO_OP"), numeroOp,
        QStringLiteral("NUMERO_CX"), numeroCx,
        QStringLiteral("PLANO_CONTA"), planoConta,
        QStringLiteral("TOT_PAR"), zl(totalParcelas),
        QStringLiteral("VLR_TIT"), dec(vlrTitulo),
        QStringLiteral("TAX_JDIA"), dec(taxaJurosDia),
        QStringLiteral("VLR_JDIA"), jurosDia(vlrParcela, taxaJurosDia),
    });
}

// Keeps the long positional form for its callers and hands everything to gravaContaRecebida, so
// the columns of a received title are listed in one place. Many neighbouring parameters share a
// type, so two swapped arguments would still compile.
void TdtmReceber::INSERTCONTAPAGA(int cliente, int vendedor, int parcela, int totalParcelas, int codBarras,
                                 int contaBanco, const QString& nroCaixa, const QString& nroTitulo,
                                 const QString& obsTitulo, const QString& nomeCliente, const QString& obsPagamento,
                                 const QDate& emissao, const QDate& vencimento, const QDate& pagamento,
                                 const vk::Decimal& vlrParcela, const vk::Decimal& vlrTitulo,
                                 const vk::Decimal& taxaJurosDia, const vk::Decimal& vlrPago, const vk::Decimal& desconto,
                                 const vk::Decimal& juros, const vk::Decimal& jurosCalculado, const vk::Decimal& comissao,
                                 const vk::Decimal& creditoUsado, const QString& tipoOp, const QString& numeroOp,
                                 const QString& numeroCx, const QString& empresa, const QString& planoConta,
                                 const QString& formaPag)
{
    // The names must stay in the order in which ContaRecebida declares its fields, as C++ requires
    // of such an initialiser. A field left out would take its default without an error.
    gravaContaRecebida(*this, ContaRecebida{
        .cliente = cliente, .vendedor = vendedor, .parcela = parcela, .totalParcelas = totalParcelas, .codBarras = codBarras,
        .contaBanco = contaBanco, .nroCaixa = nroCaixa, .nroTitulo = nroTitulo, .obsTitulo = obsTitulo,
        .nomeCliente = nomeCliente, .obsPagamento = obsPagamento, .emissao = emissao, .vencimento = vencimento,
        .pagamento = pagamento, .vlrParcela = vlrParcela, .vlrTitulo = vlrTitulo, .taxaJurosDia = taxaJurosDia,
        .pago = vlrPago, .desconto = desconto, .juros = juros, .jurosCalculado = jurosCalculado, .comissao = comissao,
        .creditoUsado = creditoUsado, .tipoOp = tipoOp, .numeroOp = numeroOp, .numeroCx = numeroCx, .empresa = empresa,
        .planoConta = planoConta, .formaPag = formaPag});
}

// Writes a title that has been received. It is a free function over INSERTFILE, so a caller can
// fill a ContaRecebida by field name instead of passing the long argument list of INSERTCONTAPAGA.
void gravaContaRecebida(TdtmReceber& receber, const ContaRecebida& r)
{
    // VLR_PAR keeps the instalment as it was due and VLR_PAG what was paid. The daily interest is
    // worked out again from the instalment and its rate, so a partial payment does not change it.
    // Operation and cash numbers get a "0" in front, so an empty one is written as "0" and can
    // still be found by a condition on 0, where INSERTCONTA passes them on as they come.
    receber.INSERTFILE(QStringLiteral("CONTASRECEBIDAS"), {
        QStringLiteral("COD_CLI"), zl(r.cliente),
        QStringLiteral("COD_BARRAS"), zl(r.codBarras),
        QStringLiteral("COD_VEN"), zl(r.vendedor),
        QStringLiteral("NOM_CLI"), r.nomeCliente.left(50),
        QStringLiteral("NRO_TIT"), r.nroTitulo.left(20),
        QStringLiteral("COD_con_Ban"), zl(r.contaBanco),
        QStringLiteral("NRO_PAR"), zl(r.parcela),
        QStringLiteral("DATA_EMI"), mda(r.emissao),
        QStringLiteral("DATA_VEN"), mda(r.vencimento),
        QStringLiteral("VLR_PAR"), dec(r.vlrParcela),
        QStringLiteral("VLR_PAG"), dec(r.pago),
        QStringLiteral("DATA_PAG"), mda(r.pagamento),
        QStringLiteral("OBS_TIT"), r.obsTitulo.left(50),
        QStringLiteral("OBS_PAG"), r.obsPagamento.left(50),
        QStringLiteral("VLR_TIT"), dec(r.vlrTitulo),
        QStringLiteral("TOT_PAR"), zl(r.totalParcelas),
        QStringLiteral("TAX_JDIA"), dec(r.taxaJurosDia),
        QStringLiteral("VLR_JDIA"), jurosDia(r.vlrParcela, r.taxaJurosDia),
        QStringLiteral("VLR_DESC"), dec(r.desconto),
        QStringLiteral("VLR_JURO"), dec(r.juros),
        QStringLiteral("VLR_cre_util"), dec(r.creditoUsado),
        QStringLiteral("cod_emp"), QStringLiteral("0") + r.empresa,
        QStringLiteral("comissao"), dec(r.comissao),
        QStringLiteral("NRO_CAIXA"), r.nroCaixa,
        QStringLiteral("VLR_JURO_CALC"), dec(r.jurosCalculado),
        QStringLiteral("TIPO_OP"), r.tipoOp,
        QStringLiteral("NUMERO_OP"), QStringLiteral("0") + r.numeroOp,
        QStringLiteral("NUMERO_CX"), QStringLiteral("0") + r.numeroCx,
        QStringLiteral("forma_pag"), r.formaPag.left(40),
        QStringLiteral("PLANO_CONTA"), r.planoConta,
    });
}

// Inserts a cheque when codCheque is 0 and otherwise rewrites the cheque with that code. With
// lancaTitulo it also posts, or brings up to date, the receivable that stands for the cheque. That
// title is tied to the cheque by TIPO_OP 'CHEQUE', the cheque's code in NUMERO_OP and 0 in
// NUMERO_CX, and Delete_Conta_Cheque_Boleto relies on the same three values.
void TdtmReceber::INSERTCHEQUE(int cliente, int vendedor, int banco, int agencia, int nroCheque, int nroOperacao,
                              const QString& conta, const QString& emitente, const QString& obs,
                              const QString& nomeCliente, const QString& tipoOp, const QDate& emissao,
                              const QDate& bomPara, const vk::Decimal& valor, bool lancaTitulo, int codCheque)
{
    // Cheque 1234 of account "56789-0" gives "CHQ 1234 - 56789-0", which is 18 characters. The cut
    // at 20 takes from the account first: a six-digit cheque number leaves it 7 characters.
    const QString titulo = (QStringLiteral("CHQ ") + QString::number(nroCheque) + QStringLiteral(" - ") + conta).left(20);
    // The setting can only switch the title off, never on. While configGeral is null, lancaTitulo
    // decides alone.
    const bool comTitulo =
        lancaTitulo && !(configGeral && TextoParaBooleano(configGeral->Busca_Valor_Referencia(QStringLiteral("chkNaoLancaCheque"))));
    // The cheque's own columns, written alike by the insert and the update.
    const QStringList dados{
        QStringLiteral("COD_CLI"), zl(cliente),
        QStringLiteral("COD_VEN"), zl(vendedor),
        QStringLiteral("COD_ban"), zl(banco),
        QStringLiteral("nro_age"), zl(agencia),
        QStringLiteral("nro_chq"), zl(nroCheque),
        QStringLiteral("NRO_Cta"), conta.left(15),
        QStringLiteral("DATA_EMI"), mda(emissao),
        QStringLiteral("DATA_VEN"), mda(bomPara),
        QStringLiteral("VLR_chq"), dec(valor),
        QStringLiteral("ObServ1"), obs.left(60),
        QStringLiteral("NOM_Chq"), emitente.left(50),
        QStringLiteral("tipo_ope"), tipoOp,
        QStringLiteral("Nro_ope"), zl(nroOperacao),
    };
    if (codCheque == 0) {
        // The code is fetched before the insert because it is needed twice: as the cheque's key
        // and as NUMERO_OP of its title. A generator does not go back on rollback, so an insert
        // that fails leaves a gap in the codes.
        const int codigo = BuscaGerador(QStringLiteral("GERA_CODIGO_CHEQUE"));
        // These columns get their starting values only here. The update below leaves them alone,
        // so editing a cheque does not reset its state.
        INSERTFILE(QStringLiteral("Cheques"), dados + QStringList{
            QStringLiteral("COD_cheque"), zl(codigo),
            QStringLiteral("chq_comp"), QStringLiteral("F"),
            QStringLiteral("chq_retornado"), QStringLiteral("F"),
            QStringLiteral("chq_cob_vend"), QStringLiteral("F"),
            QStringLiteral("nro_lote"), QStringLiteral("0"),
        });
        if (comTitulo) {
            // Without a management module the company is "0". Another "0" is added in the call and
            // one more in INSERTCONTA, so company 3 arrives as "003", still the same number.
            const QString empresa = dtmGerencia ? QString::number(dtmGerencia->CodigoEmpresa()) : QStringLiteral("0");
            // The title is instalment 1 of 1, with the cheque's value as both instalment and
            // total, due on the date the cheque is good for, with no interest rate and no
            // commission. The last argument is empty, so PLANO_CONTA is left out unless the module
            // keeps empty values.
            INSERTCONTA(cliente, vendedor, 1, 1, QStringLiteral("F"), titulo, obs, nomeCliente, emissao, bomPara, valor,
                        valor, 0, 0, QStringLiteral("CHEQUE"), QString::number(codigo), QStringLiteral("0"),
                        QStringLiteral("0") + empresa, QString());
        }
        return;
    }
    const QVariantMap cod{{QStringLiteral("cod"), codCheque}};
    // An update treats empty texts differently from an insert: a note that was cleared overwrites
    // the stored one, unless the module's rules skip empty updates.
    UPDATEFILE_Matriz(QStringLiteral("Cheques"), QStringLiteral("COD_cheque = :cod"), dados, cod);
    if (comTitulo) {
        // Matches the title by the values INSERTCHEQUE gave it when it was posted. When there is
        // no such title, the update touches no row and does not create one.
        UPDATEFILE_Matriz(QStringLiteral("CONTASARECEBER"),
                          QStringLiteral("TIPO_OP = 'CHEQUE' and NUMERO_OP = :cod and NUMERO_CX = 0"), {
            QStringLiteral("COD_CLI"), zl(cliente),
            QStringLiteral("COD_Ven"), zl(vendedor),
            QStringLiteral("NRO_TIT"), titulo,
            QStringLiteral("DATA_EMI"), mda(emissao),
            QStringLiteral("DATA_VEN"), mda(bomPara),
            QStringLiteral("VLR_PAR"), dec(valor),
            QStringLiteral("VLR_SALDO"), dec(valor),
            QStringLiteral("VLR_TIT"), dec(valor),
            QStringLiteral("TAX_JDIA"), QStringLiteral("0"),
            QStringLiteral("VLR_JDIA"), QStringLiteral("0"),
            QStringLiteral("OBS_TIT"), obs.left(50),
            QStringLiteral("NOM_CLI"), nomeCliente.left(50),
        }, {{QStringLiteral("cod"), QString::number(codCheque)}});
    }
}

void TdtmReceber::INSERT_CREDITOS(int cliente, const QString& obs, const vk::Decimal& valor, const QDate& data)
{
    // VALOR_CRE and VLR_ORIGINAL start out equal, so the first amount stays on record if the other
    // is changed later.
    const int codigo = BuscaGerador(QStringLiteral("GERA_CODIGO_CREDITO"));
    INSERTFILE(QStringLiteral("Creditos"), {
        QStringLiteral("COD_CRE"), QString::number(codigo),
        QStringLiteral("COD_CLI"), QString::number(cliente),
        QStringLiteral("VALOR_CRE"), dec(valor),
        QStringLiteral("VLR_ORIGINAL"), dec(valor),
        QStringLiteral("DATA_EMI"), mda(data),
        QStringLiteral("OBS_CRE"), obs.left(50),
    });
}

// Deletes the titles of both title tables under the condition, each with its bank slip.
void TdtmReceber::deleteLinkTitulos(const QString& where, const QVariantMap& params)
{
    // An operation can have instalments still open in one table and others already received in the
    // other, so the same condition runs on both. It may name only columns that both tables have.
    for (const char* tabela : {"ContasAReceber", "ContasRecebidas"}) {
        if (SelectFileQry(qryDelReceber, QLatin1String(tabela), where, QString(), QStringLiteral("cod_cli,cod_barras"), params)) {
            QList<QPair<int, int>> slips;
            // The keys are copied and the query closed before anything is deleted, so no cursor
            // stays open over rows that are about to go.
            for (qryDelReceber.First(); !qryDelReceber.Eof(); qryDelReceber.Next())
                slips.append({qryDelReceber.FieldByName(QStringLiteral("cod_cli")).AsInteger(),
                              qryDelReceber.FieldByName(QStringLiteral("cod_barras")).AsInteger()});
            qryDelReceber.Close();
            // A title's cod_barras is the key of its slip: client 12 with cod_barras 845 removes
            // the Boletos row with Cod_cli 12 and chaveBoleto 845. The other arguments are not
            // used for this kind.
            for (const auto& [cli, barras] : slips)
                Delete_Conta_Cheque_Boleto(cli, barras, 0, QString(), QString(), QStringLiteral("Boleto"));
            DeleteRegistro(QLatin1String(tabela), where, params);
        }
    }
}

// Deletes what tipoExclusao names, and the meaning of chave changes with it: the slip's key for
// BOLETO, the operation's number for LINK_OPERACAO and CHEQUE, and nothing for LINK_TITULO, which
// goes by nroTitulo. An unknown kind deletes nothing and raises no error. The client is part of
// each condition.
void TdtmReceber::Delete_Conta_Cheque_Boleto(int cliente, int chave, int caixa, const QString& nroTitulo,
                                            const QString& tipoOp, const QString& tipoExclusao)
{
    // The calls in this file write the kinds in mixed case, such as "Link_operacao", so they are
    // compared in upper case.
    const QString tipo = tipoExclusao.toUpper();
    // Each branch adds just the parameters its own condition names.
    QVariantMap p{{QStringLiteral("cli"), cliente}};
    if (tipo == QLatin1String("BOLETO")) {
        const QString where = QStringLiteral("Cod_cli = :cli and chaveBoleto = :chave");
        p.insert(QStringLiteral("chave"), chave);
        // Looking first means that DeleteRegistro, and the audit entry it can write, happen only
        // when there is a slip to delete.
        if (SelectFileQry(qryDelBoleto, QStringLiteral("Boletos"), where, QString(), QStringLiteral("cod_cli"), p)) {
            qryDelBoleto.Close();
            DeleteRegistro(QStringLiteral("Boletos"), where, p);
        }
    } else if (tipo == QLatin1String("LINK_OPERACAO")) {
        p.insert(QStringLiteral("op"), chave);
        p.insert(QStringLiteral("cx"), caixa);
        p.insert(QStringLiteral("tipo"), tipoOp);
        // The condition fits both title tables because INSERTCONTA and gravaContaRecebida both
        // write these operation columns.
        deleteLinkTitulos(QStringLiteral("Cod_cli = :cli and numero_op = :op and numero_cx = :cx and tipo_op = :tipo"), p);
    } else if (tipo == QLatin1String("LINK_TITULO")) {
        p.insert(QStringLiteral("tit"), nroTitulo);
        deleteLinkTitulos(QStringLiteral("Cod_cli = :cli and nro_tit = :tit"), p);
    } else if (tipo == QLatin1String("CHEQUE")) {
        // Here chave and tipoOp describe the operation that received the cheques. They are not the
        // cheque's own code, which is read from the rows found.
        const QString where = QStringLiteral("Cod_cli = :cli and nro_ope = :op and tipo_ope = :tipo");
        p.insert(QStringLiteral("op"), chave);
        p.insert(QStringLiteral("tipo"), tipoOp);
        if (SelectFileQry(qryDelCheque, QStringLiteral("Cheques"), where, QString(), QStringLiteral("cod_cli,cod_cheque"), p)) {
            QList<QPair<int, int>> cheques;
            for (qryDelCheque.First(); !qryDelCheque.Eof(); qryDelCheque.Next())
                cheques.append({qryDelCheque.FieldByName(QStringLiteral("cod_cli")).AsInteger(),
                                qryDelCheque.FieldByName(QStringLiteral("cod_cheque")).AsInteger()});
            qryDelCheque.Close();
            // The titles of a cheque carry its code as operation number, type CHEQUE and cash
            // number 0, so each cheque calls this method again as a linked operation. That call
            // removes the titles and, through deleteLinkTitulos, their slips, and the nesting ends
            // there because the BOLETO branch calls no further.
            for (const auto& [cli, cod] : cheques)
                Delete_Conta_Cheque_Boleto(cli, cod, 0, QString(), QStringLiteral("CHEQUE"), QStringLiteral("Link_operacao"));
            // The cheques go last, in one statement with the condition that found them, after
            // their codes have served to reach the titles.
            DeleteRegistro(QStringLiteral("Cheques"), where, p);
        }
    }
}
