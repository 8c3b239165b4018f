/*
 * Carries the steps of a SPED run from the user's choices to the stored credits. The choices
 * become a start and an end date, the company and accountant settings go into the writer's
 * parameters and staging tables, and one of three collectors then calls ColetaSped for the
 * documents chosen. The confirm functions keep the credits to carry in the settings, under a key
 * made of month and CNPJ, and the matching read functions rebuild that key from the following
 * period's start. Key formats and collection conditions are therefore shared between functions and
 * have to change in pairs.
 */
#include "ExecucaoSped.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmClientes.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/Operacao.h>
#include <platform/db/MemTable.h>
#include <taxfiles/writers/rules/AuxiliaresEfd.h>
#include <taxfiles/writers/rules/BlocoMEfd.h>
#include <taxfiles/writers/rules/EscritorEfd.h>

namespace vk::sped {

// Leaves both dates untouched when it returns false. The last day comes from the calendar, so
// month 2 of 2024 ends on the 29th and month 2 of 2023 on the 28th.
bool periodoDoMes(int mes, int ano, QDate& inicio, QDate& fim)
{
    if (mes < 1 || mes > 12 || ano < 1900 || ano > 9999) return false;
    inicio = QDate(ano, mes, 1);
    fim = QDate(ano, mes, inicio.daysInMonth());
    return true;
}

// An empty result means the choices are accepted; otherwise the text is the message for the user.
// The dates are set before the receipt and company checks, so a refusal there still leaves them
// filled: test the text, not the dates.
QString periodoDasEscolhas(const EscolhasGeracao& e, QDate& inicio, QDate& fim)
{
    if (e.porMes) {
        if (!periodoDoMes(e.mes, e.ano, inicio, fim)) return QString::fromUtf8("Informe um mês e um ano válidos.");
    } else {
        if (!e.dataIn.isValid() || !e.dataFim.isValid()) return QString::fromUtf8("Informe datas válidas para o período.");
        if (e.dataIn > e.dataFim) return QString::fromUtf8("A data inicial não pode ser posterior à data final.");
        inicio = e.dataIn;
        fim = e.dataFim;
    }
    // The Guia Prático requires the receipt of the file a rectifying one replaces.
    if (e.retificadora && e.nroRecibo.trimmed().isEmpty())
        return QString::fromUtf8("Informe o número do recibo da escrituração a retificar.");
    // The company is demanded only in a multi-company run; elsewhere a zero here is accepted.
    if (e.multiEmpresa && e.empresa <= 0) return QStringLiteral("Escolha a empresa.");
    return QString();
}

QString chaveCreditoAnterior(const QDate& inicio, const QString& cnpj)
{
    // Five days back from the first of a month falls in the month before: 01/03/2024 gives
    // 25/02/2024 and the key starts with "022024"; January reaches December of the year before.
    // This holds for a start on days 1 to 5; from day 6 on the key would be that of the start's
    // own month.
    return inicio.addDays(-5).toString(QStringLiteral("MMyyyy")) + SoNumeros(cnpj);
}

QString chaveCreditoDoMes(const QDate& inicio, const QString& cnpj)
{
    // Has to keep the same format as chaveCreditoAnterior: what is stored for February under
    // "022024" plus the CNPJ digits is what March looks up.
    return inicio.toString(QStringLiteral("MMyyyy")) + SoNumeros(cnpj);
}

vk::efd::CreditosAnteriores creditosAnteriores(const Contexto& ctx, const QDate& inicio, const QString& cnpj,
                                               const vk::Decimal& caixaIcms, const vk::Decimal& caixaIcmsSt)
{
    // The whole carry is in the memo (the states' parts make it longer than the value's 50
    // characters); a carry kept before it had them is the value alone.
    ConfigGeralStore& cfg = ctx.configuracao();
    const QString chave = chaveCreditoAnterior(inicio, cnpj);
    QString texto = cfg.Busca_Valor_ReferenciaMemo(chave);
    if (texto.trimmed().isEmpty()) texto = cfg.Busca_Valor_Referencia(chave);
    vk::efd::CreditosAnteriores c = vk::efd::leCreditoATransportar(texto);
    // An amount passed in replaces the carried one only when above zero, so zero means "keep the
    // stored carry" and cannot be used to clear it. Each of the two taxes is decided separately.
    if (caixaIcms > 0) c.icms = caixaIcms;
    if (caixaIcmsSt > 0) c.icmsSt = caixaIcmsSt;
    return c;
}

void confirmaArquivoFiscal(const Contexto& ctx, EscritorEfd& escritor, const vk::efd::EstadoFiscal& estado, ColetaSped& coleta,
                           const QString& chave, const QString& credito)
{
    // The settings, the marks on the late documents and the stock ST credit are all written
    // between this operation and its one commit at the end; a further write belongs before that
    // commit.
    Operacao op(ctx);
    op.aplicativo();
    op.nfe();
    // The first three parts in the value as ever, the whole text in the memo: a value is cut at
    // 50 characters, which the states' parts may pass.
    ctx.configuracao().Grava_Valor_Referencia(chave, credito.section(QLatin1Char('|'), 0, 2));
    // The memo is what creditosAnteriores reads first; it turns to the short value only when the
    // memo is blank.
    ctx.configuracao().Grava_Valor_ReferenciaMemo(chave, credito);
    coleta.marcaExtemporaneos();
    vk::efd::GravaCreditoEstoqueST(escritor, estado);
    op.commit().exige();
}

namespace {

// "PC", the month as "MMAA" and the CNPJ's digits: the 20 characters a settings key holds. The
// credits are kept in its memo (a value is cut at 50 characters).
QString chaveCreditosPc(const QDate& mes, const QString& cnpj)
{
    // 2 + 4 + 14 characters make the 20, which is why the year has two digits here. The "PC"
    // prefix keeps these keys apart from the fiscal credits of the same month and CNPJ.
    return QStringLiteral("PC") + mes.toString(QStringLiteral("MMyy")) + SoNumeros(cnpj);
}

} // namespace

CreditosPc creditosPcAnteriores(const Contexto& ctx, const QDate& inicio, const QString& cnpj)
{
    // Same five-day step back as in chaveCreditoAnterior, but with the memo as the sole source,
    // since confirmaArquivoContribuicoes writes nothing to the value.
    return vk::efd::leCreditosPc(ctx.configuracao().Busca_Valor_ReferenciaMemo(chaveCreditosPc(inicio.addDays(-5), cnpj)));
}

void confirmaArquivoContribuicoes(const Contexto& ctx, const QDate& inicio, const QString& cnpj, const QString& creditos)
{
    Operacao op(ctx);
    op.aplicativo();
    ctx.configuracao().Grava_Valor_ReferenciaMemo(chaveCreditosPc(inicio, cnpj), creditos);
    op.commit().exige();
}

// Gives the layout version of each file for the period and fills in the settings that have none.
VersoesLayout versoesLayout(const Contexto& ctx, const QDate& inicio)
{
    ConfigGeralStore& c = ctx.configuracao();
    VersoesLayout v;
    bool grava = false;
    // The period's own version wins, then the stored number, then the default. With 12 stored and
    // 17 for the period, 17 is used and the setting stays at 12, because only a setting without a
    // positive number is written.
    const auto le = [&](const char* chave, const QString& doPeriodo, int padrao, int& destino) {
        // Non-digits are dropped and six digits kept, so the conversion cannot overflow; an empty
        // setting becomes 0 and counts as not stored.
        const int n = SoNumeros(c.Busca_Valor_Referencia(QLatin1String(chave))).left(6).toInt();
        const int periodo = doPeriodo.toInt();
        destino = periodo > 0 ? periodo : n > 0 ? n : padrao;
        if (n > 0) return;
        // Padded to three digits: 5 is stored as "005".
        c.Grava_Valor_Referencia(QLatin1String(chave), QStringLiteral("%1").arg(destino, 3, 10, QLatin1Char('0')));
        grava = true;
    };
    le("s_p_c_Versao_Fiscal", vk::efd::versaoFiscalVigente(inicio), 13, v.fiscal);
    le("s_p_c_Versao_PC", vk::efd::versaoContribuicoesVigente(inicio), 5, v.pc);
    // One commit covers both settings, and none is made when both were already there. A failed
    // commit throws, so the versions are not returned.
    if (grava) {
        const vk::Gravacao g = ctx.modAplicativo().dtmCommit();
        if (!g) throw std::runtime_error(g.motivo().toStdString());
    }
    return v;
}

void Dados_da_Empresa_Contador(const Contexto& ctx, EscritorEfd& escritor, const EscolhasGeracao& e, const QDate& inicio,
                               const QDate& fim, VariaveisExecucao& vars)
{
    ConfigGeralStore& c = ctx.configuracao();
    const auto cfg = [&](const char* k) { return c.Busca_Valor_Referencia(QLatin1String(k)); };
    ParametrosEscrita& p = escritor.parametros;
    p.IndRetificadora = e.retificadora ? QStringLiteral("1") : QStringLiteral("0");
    // Set only for a rectifying file; otherwise the parameter keeps whatever the writer already
    // held.
    if (e.retificadora) p.NroRecibo = e.nroRecibo.trimmed();
    vk::db::MemTable& emp = ctx.modGerencia().tblEmpresa;
    const auto col = [&](const char* n) { return emp.FieldByName(QLatin1String(n)).AsString(); };
    // The company data is read from the first row, so the table must already hold the company of
    // this run.
    emp.First();
    p.DataInicial = inicio;
    p.DataFinal = fim;
    p.NomeEmpresa = col("NOME");
    p.CnpjEmpresa = col("CNPJ");
    p.UfEmpresa = col("UF");
    p.IeEmpresa = col("IE");
    // The regime of the company's NF-e settings row (its CNPJ's, else the first one).
    TdtmNFE& nfe = ctx.modNfe();
    nfe.dtmConectBanco(true);
    const int crt = nfe.RegimeTributacao(p.CnpjEmpresa);
    p.CrtEmpresa = crt > 0 ? crt : nfe.RegimeTributacao(QString());
    // With no regime found by CNPJ or by the empty key, 3 is assumed, a value
    // recusaContribuicoesPeloRegime does not refuse.
    if (p.CrtEmpresa <= 0) p.CrtEmpresa = 3;
    const QString cidade = col("CIDADEUF").section(QLatin1Char('/'), 0, 0).section(QLatin1Char('-'), 0, 0).trimmed();
    // The town lookup is a replaceable function that may be unset; the code is then "0".
    p.CodMunEmpresa = BuscaCidade_IBGE ? BuscaCidade_IBGE(cidade, p.UfEmpresa, col("CEP")) : QStringLiteral("0");
    p.Ind_Nat_PJ = cfg("s_p_c_Ind_Nat_PJ");
    p.Ind_ativ = cfg("s_p_c_Ind_ativ");
    p.Perfil = cfg("s_p_c_Perfil");
    p.cod_inc_trib = cfg("s_p_c_cod_inc_trib");
    p.ind_aprop_cred = cfg("s_p_c_ind_aprop_cred");
    p.cod_tipo_contr = cfg("s_p_c_cod_tipo_contr");
    p.cod_Ind_c_Escr = cfg("s_p_c_cod_Ind_c_Escr");
    p.Ctb_NCC = cfg("s_p_c_Ctb_NCC");
    p.Ctb_TC = cfg("s_p_c_Ctb_TC");
    p.Ctb_NC = cfg("s_p_c_Ctb_NC");
    p.Ctb_CC = cfg("s_p_c_Ctb_CC");
    p.Ctb_NmC = cfg("s_p_c_Ctb_NmC");
    p.Ctb_NCC_Pc = cfg("s_p_c_Ctb_NCC_Pc");
    p.Ctb_TC_Pc = cfg("s_p_c_Ctb_TC_Pc");
    p.Ctb_NC_Pc = cfg("s_p_c_Ctb_NC_Pc");
    p.Ctb_CC_Pc = cfg("s_p_c_Ctb_CC_Pc");
    p.Ctb_NmC_Pc = cfg("s_p_c_Ctb_NmC_Pc");
    p.Ctb_DATA_PC = cfg("s_p_c_Ctb_DATA_PC");
    p.CodRecIcms = cfg("s_p_c_CodRecIcms").trimmed();
    p.CodRecSt = cfg("s_p_c_CodRecSt").trimmed();
    p.DiaVencIcms = cfg("s_p_c_DiaVencIcms").trimmed().toInt();
    p.TextoAdicional = e.textoAdicional;
    vars.UfEmpresa = p.UfEmpresa;
    // Takes the last six of the 14 CNPJ digits, branch and check digits together: a CNPJ ending in
    // 0002-95 gives 295.
    vars.CodFilial = SoNumeros(p.CnpjEmpresa).mid(8, 6).toInt();

    // The values go in by position, so their order must follow the table's columns; the company
    // name is given twice on purpose of that layout.
    escritor.registros.tblB_0140.AppendRecord({QStringLiteral("1"), p.NomeEmpresa, p.CnpjEmpresa, p.IeEmpresa, p.UfEmpresa,
                                               p.CodMunEmpresa, p.NomeEmpresa, SoNumeros(col("CEP")), col("ENDERECO"), QString(),
                                               col("BAIRRO"), col("FONE1"), col("FAX"), col("EMAIEL")});
    const bool comEndereco = cfg("s_p_c_Tem_End_Ctb") == QLatin1String("SIM") || cfg("s_p_c_Tem_End_Ctb") == QLatin1String("T");
    p.EmailCtb = cfg("s_p_c_EmailCtb1") + cfg("s_p_c_EmailCtb2");
    // Blanks the accountant's CNPJ, address and phones unless the setting says "SIM" or "T"; name,
    // CPF, CRC, e-mail and town code are passed regardless.
    const auto se = [&](const char* k) { return comEndereco ? cfg(k) : QString(); };
    escritor.registros.tblB_0100.AppendRecord({cfg("s_p_c_nomeCtb"), cfg("s_p_c_CpfCtb"), cfg("s_p_c_CrcCtb"), se("s_p_c_CnpjCtb"),
                                               se("s_p_c_CepCtb"), se("s_p_c_EndCtb"), se("s_p_c_NroCtb"), se("s_p_c_ComplCtb"),
                                               se("s_p_c_BairroCtb"), se("s_p_c_foneCtb"), se("s_p_c_FaxCtb"), p.EmailCtb,
                                               cfg("s_p_c_CodMunCtb")});
}

QString recusaContribuicoesPeloRegime(int crt)
{
    // Regimes 1, 2 and 4 get the refusal text; any other number, including 3 and 0, returns an
    // empty string, which means the file may go on.
    if (crt != 1 && crt != 2 && crt != 4) return {};
    return QString::fromUtf8("EFD-Contribuições não gerada: a empresa é do Simples Nacional (regime tributário %1 nas "
                             "configurações da NF-e) e recolhe PIS e COFINS no DAS, sem entregar a EFD-Contribuições. "
                             "Se a empresa mudou de regime, corrija o regime tributário nas configurações da NF-e.")
        .arg(crt);
}

// Tells the user which purchase notes stay out. Its conditions mirror the purchase step of
// coletaContribuicoes, so a change to one needs the same change in the other.
QStringList documentosForaDoArquivo(const EscolhasGeracao& e, int tipoDeSaida, const QString& incidencia)
{
    QStringList fora;
    if (tipoDeSaida != 2) {
        const QString porque = incidencia.trimmed().isEmpty()
                                   ? QString::fromUtf8("o regime de incidência (registro 0110) não foi informado nas configurações do SPED")
                                   : QString::fromUtf8("o regime de incidência das configurações do SPED (registro 0110) é cumulativo: "
                                                       "não há direito a crédito de PIS/COFINS");
        fora << QString::fromUtf8("Fora do arquivo: as notas de compra e as notas de entrada da própria empresa (devoluções), porque ")
                    + porque + QLatin1Char('.');
    } else if (!e.todos && !e.compra) {
        fora << QString::fromUtf8("Fora do arquivo: as notas de compra, não marcadas para gerar; os seus créditos de "
                                  "PIS/COFINS não são descontados neste arquivo.");
    }
    return fora;
}

void coletaContribuicoes(ColetaSped& coleta, const EscolhasGeracao& e, int tipoDeSaida)
{
    if (e.todos || e.venda)
        coleta.Dados_de_Nota_Fiscal_Formulario_NFE_Servico(tipoDeSaida == 1 ? QStringLiteral("VENDAS") : QStringLiteral("Todas"),
                                                           QStringLiteral("00"), 0, 0, true);
    // Purchases need output type 2 as well as the user's choice; choosing everything does not
    // bring them in under another type.
    if (tipoDeSaida == 2 && (e.todos || e.compra)) coleta.Dados_de_Nota_Fiscal_Compra();
    if (e.todos || e.cupom) coleta.Dados_de_Cupom_Fiscal_Consolidado();
    if (e.todos || e.nfce) coleta.Dados_de_NFCE(true);
}

// The result comes from the coupon step alone and is true when coupons were not chosen. A false
// does not stop the later steps: the remaining documents are still staged and the caller decides.
bool coletaAlfasig(ColetaSped& coleta, const EscolhasGeracao& e, const VariaveisExecucao& vars, int mes, int ano)
{
    if (e.todos || e.venda)
        coleta.Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, true);
    if (e.todos || e.compra) coleta.Dados_de_Nota_Fiscal_Compra();
    bool continua = true;
    if (e.todos || e.cupom) continua = coleta.Dados_de_Cupom_Fiscal_EFD_Express();
    if (e.todos || e.nfce) coleta.Dados_de_NFCE(true);
    // Here GeraFiscal is read as the caller left it, while coletaFiscal sets it itself.
    if (vars.GeraFiscal) {
        regraInventario(coleta, e, mes, ano);
        if (vars.PostoComb && (e.todos || e.lmc)) coleta.Dados_Posto_Comb_Efd_Express();
    }
    return continua;
}

void regraInventario(ColetaSped& coleta, const EscolhasGeracao& e, int mes, int ano)
{
    if (!(e.todos || e.inventario)) return;
    // The February file carries the December inventory: month 2 of 2024 asks for 12/2023. Every
    // other month asks for its own.
    if (mes == 2)
        coleta.Dados_Inventario_Efd_Express(12, ano - 1);
    else
        coleta.Dados_Inventario_Efd_Express(mes, ano);
}

void regraInventarioSt(ColetaSped& coleta, const EscolhasGeracao& e, const VariaveisExecucao& vars, int mes, int ano)
{
    // Choosing everything does not include this inventory; it has its own mark.
    if (!e.inventarioSt) return;
    // The two tests are independent: a March 2019 run with IcmsFimSt set stages both inventories,
    // January 2020 first.
    if ((mes == 1 && ano == 2020) || vars.IcmsFimSt) coleta.Dados_Inventario_ST(1, 2020);
    if (mes == 3 && ano == 2019) coleta.Dados_Inventario_ST(3, 2019);
}

void regraBlocoK(ColetaSped& coleta, const EscolhasGeracao& e, bool geraBlocoK, int mes, int ano)
{
    // The year goes with two digits, 2024 as 24, unlike the inventory calls, which take all four.
    // Choosing everything is not enough without geraBlocoK.
    if ((e.todos || e.blocoK) && geraBlocoK) coleta.Dados_Bloco_K(mes, ano % 100);
}

void coletaFiscal(ColetaSped& coleta, const EscolhasGeracao& e, VariaveisExecucao& vars, bool geraBlocoK, int mes, int ano)
{
    // Set before any document is collected and left changed in the caller's variables.
    vars.GeraFiscal = true;
    vars.Controle = 0;
    // Late documents come in only when marked themselves, not through the choice of everything.
    if (e.extemporaneo) coleta.Dados_NFE_Extemparneo();
    if (e.todos || e.venda)
        coleta.Dados_de_Nota_Fiscal_Formulario_NFE_Servico(QStringLiteral("Todas"), QStringLiteral("00"), 0, 0, false);
    if (e.todos || e.compra) coleta.Dados_de_Nota_Fiscal_Compra();
    // A missing recorded reduction is told; this file is still written with what was staged.
    if (e.todos || e.cupom) coleta.Dados_de_Cupom_Fiscal_EFD_Express();
    if (e.todos || e.nfce) coleta.Dados_de_NFCE(false);
    regraBlocoK(coleta, e, geraBlocoK, mes, ano);
    // Runs whatever the choices are, and after the coupon and NFC-e steps, so that their items are
    // already staged.
    coleta.Grava_dados_dos_itens_de_cupom();
    regraInventarioSt(coleta, e, vars, mes, ano);
    regraInventario(coleta, e, mes, ano);
    if (vars.PostoComb && (e.todos || e.lmc)) coleta.Dados_Posto_Comb_Efd_Express();
}

} // namespace vk::sped
