#include "BlocoEFiscalEfd.h"

#include "AuxiliaresEfd.h"
#include "RegrasDocumentoFiscal.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <algorithm>
#include <vector>

namespace vk::efd {

vk::Decimal r2(const vk::Decimal& v)
{
    return ArredondaCasas(2, v);
}

void soma(vk::Decimal& acumulador, const vk::Decimal& valor)
{
    acumulador = r2(acumulador + valor);
}

namespace {

QString mesAno(const QDate& d)
{
    return d.toString(QStringLiteral("MMyyyy"));
}

} // namespace

namespace {

// The revenue codes of the own ICMS and of the own state's ST of the states whose codes the
// program knows; any other state's come from the settings (the critique asks for them).
struct CodigosDoEstado {
    const char *uf, *icms, *st;
};
constexpr CodigosDoEstado kCodigosDosEstados[] = {{"RS", "0211", "1224"}, {"SP", "046-2", "063-2"}};

const CodigosDoEstado* codigosDoEstado(const QString& uf)
{
    for (const CodigosDoEstado& c : kCodigosDosEstados)
        if (uf.trimmed().toUpper() == QLatin1String(c.uf)) return &c;
    return nullptr;
}

} // namespace

QString codigoReceitaIcms(const ParametrosEscrita& p)
{
    if (!p.CodRecIcms.trimmed().isEmpty()) return p.CodRecIcms.trimmed();
    const CodigosDoEstado* c = codigosDoEstado(p.UfEmpresa);
    return c ? QLatin1String(c->icms) : QString();
}

QString codigoReceitaSt(const ParametrosEscrita& p)
{
    if (!p.CodRecSt.trimmed().isEmpty()) return p.CodRecSt.trimmed();
    const CodigosDoEstado* c = codigosDoEstado(p.UfEmpresa);
    return c ? QLatin1String(c->st) : QString();
}

QDate vencimentoIcms(const ParametrosEscrita& p)
{
    const QDate mes = p.DataInicial.addMonths(1);
    const int dia = p.DiaVencIcms > 0 ? p.DiaVencIcms : 20;
    return QDate(mes.year(), mes.month(), std::min(dia, mes.daysInMonth()));
}

QString versaoDaExecucao(const vk::sped::EscritorEfd& e)
{
    const QString v = e.estado.codVer.trimmed();
    return v.isEmpty() ? versaoFiscalVigente(e.parametros.DataInicial) : v;
}

QString linhaRegistro(vk::sped::EscritorEfd& e, const QString& registro, const QStringList& campos)
{
    return e.ContaBloco(registro) + e.Separador + campos.join(e.Separador) + e.Separador;
}

void escreveRegistro(vk::sped::EscritorEfd& e, const QString& registro, const QStringList& campos)
{
    e.EscreveLinha(linhaRegistro(e, registro, campos));
    ++e.contador(registro.left(1));
}

QString dc2(const vk::Decimal& v)
{
    return casasSped(v, 2);
}

QString dataEfd(const QDate& d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

const QString kLinhaLida = QStringLiteral("cast(LINE as varchar(8191) character set win1252) LINE");

void Soma_e200(vk::sped::EscritorEfd& e, const QString& modo, const QString& uf, const vk::Decimal& valor,
               const QString& cfop, const QString& tipo)
{
    if (modo.toUpper() != QLatin1String("GRAVAR")) return;
    vk::db::MemTable& t = e.registros.tblB_E200;
    const QString u = uf.toUpper();
    if (!t.FindKey({u})) {
        t.Append();
        t.FieldByName(QStringLiteral("UF")).setValue(u);
        for (const char* c : {"vlr_debito", "vlr_credito", "vl_04", "vl_05", "vl_06"}) t.FieldByName(QLatin1String(c)).setValue(vk::Decimal());
        t.Post();
        t.FindKey({u});
    }
    static const QStringList devolucoes = {"1410", "1411", "1414", "1415", "1660", "1661", "1662",
                                           "2410", "2411", "2415", "2660", "2661", "2662"};
    const QString c = SoNumeros(cfop);
    QString campo;
    if (tipo.toUpper() == QLatin1String("C"))
        campo = devolucoes.contains(c) ? QStringLiteral("vl_04")
                : (c == QLatin1String("1603") || c == QLatin1String("2603")) ? QStringLiteral("vl_05")
                                                                            : QStringLiteral("vl_06");
    else if (tipo.toUpper() == QLatin1String("D"))
        campo = QStringLiteral("vlr_debito");
    else
        return;
    t.Edit();
    t.FieldByName(campo).setValue(r2(t.FieldByName(campo).AsDecimal() + valor));
    t.Post();
}

QString cfop_Codigo_E115(const vk::sped::EscritorEfd& e, const QString& cfop)
{
    const QString d = SoNumeros(cfop);
    for (const QString& l : e.parametros.s_p_c_cfop_X_E115) {
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual >= 0 && l.left(igual) == d) return l.mid(igual + 1).trimmed();
    }
    // The shop's state's general code (RS) when the setting names none.
    return e.parametros.UfEmpresa.trimmed().toUpper() == QLatin1String("RS") ? QStringLiteral("RS052999") : QString();
}

void SomaRegistro_E115(vk::sped::EscritorEfd& e, const QString& cfop, const QString& codAdic, const vk::Decimal& valor)
{
    vk::db::MemTable& t = e.registros.tblB_E115;
    const QString d = SoNumeros(cfop);
    if (t.FindKey({d})) {
        t.Edit();
    } else {
        t.Append();
        t.FieldByName(QStringLiteral("cfop")).setValue(d);
        t.FieldByName(QStringLiteral("cod_adic")).setValue(codAdic.isEmpty() ? cfop_Codigo_E115(e, d) : codAdic);
        t.FieldByName(QStringLiteral("somaVlr")).setValue(vk::Decimal());
    }
    t.FieldByName(QStringLiteral("somaVlr")).setValue(r2(t.FieldByName(QStringLiteral("somaVlr")).AsDecimal() + valor));
    t.Post();
}

void ApuraIcmsProprio(ApuracaoIcms& a)
{
    a.SaldoCredorTransportar = vk::Decimal();
    a.SaldoApurado = r2((a.TotalDebitos + a.EstornoCreditos) - (a.TotalCreditos + a.SaldoCredorAnterior + a.ValorFcp));
    if (a.SaldoApurado < 0) a.SaldoCredorTransportar = -a.SaldoApurado;
    a.IcmsRecolher = a.SaldoApurado;
    if (a.IcmsRecolher < 0) a.SaldoCredorTransportar = -a.IcmsRecolher;
    if (a.SaldoApurado < 0) a.SaldoApurado = vk::Decimal();
    if (a.IcmsRecolher < 0) a.IcmsRecolher = vk::Decimal();
}

void ApuraIcmsST(ApuracaoIcms& a, ApuracaoSt& st)
{
    a.StSaidas = r2(a.StSaidas);
    a.StEntradas = r2(a.StEntradas);
    st.SaldoDevedorST = r2(a.StSaidas - (st.TercoInventario + a.StEntradas));
    st.StRecolher = r2(st.SaldoDevedorST - (a.SaldoCredorAnteriorST + a.EstornoCreditos));
    if (st.StRecolher > 0) {
        st.CredorST = vk::Decimal();
    } else if (st.StRecolher < 0) {
        st.CredorST = r2((a.SaldoCredorAnteriorST + a.EstornoCreditos) - st.SaldoDevedorST);
        st.StRecolher = vk::Decimal();
    }
}

QString chaveJanelaST(int mes)
{
    if (mes >= 3 && mes <= 5) return QStringLiteral("ICM_ST_03-05/2019");
    if (mes >= 6 && mes <= 8) return QStringLiteral("ICM_ST_06-08/2019");
    return QStringLiteral("Sem_Lancamento");
}

std::optional<vk::Decimal> creditoGuardadoST(vk::sped::EscritorEfd& e, const QString& chave)
{
    TdtmNFE& nfe = e.sped().nfe();
    vk::db::Query q(nfe.dtbNFE, QStringLiteral("select NOME from EFDPC_PART_EXTRA where CNPJ_PART = :k"),
                    {{QStringLiteral("k"), chave}}, &nfe.ibtNFE);
    q.Open();
    if (q.Eof()) return std::nullopt;
    // Kept with a decimal point; a text that is no number counts as no credit.
    return vk::Decimal::fromString(QStringLiteral("0") + q.FieldByName(QStringLiteral("NOME")).AsString().trimmed())
        .value_or(vk::Decimal());
}

void GravaCreditoEstoqueST(vk::sped::EscritorEfd& e, const EstadoFiscal& estado)
{
    if (!estado.creditoEstoqueAGuardar) return;
    const EstadoFiscal::CreditoEstoque& c = *estado.creditoEstoqueAGuardar;
    TdtmNFE& nfe = e.sped().nfe();
    const QVariantMap k = {{QStringLiteral("k"), c.janela}, {QStringLiteral("v"), FloatParaTextoPonto(c.valor)}};
    const bool existe = creditoGuardadoST(e, c.janela).has_value();
    vk::db::Query q(nfe.dtbNFE,
                    existe ? QStringLiteral("update EFDPC_PART_EXTRA set NOME = :v where CNPJ_PART = :k")
                           : QStringLiteral("insert into EFDPC_PART_EXTRA (CNPJ_PART, NOME) values (:k, :v)"),
                    k, &nfe.ibtNFE);
    q.ExecSQL();
}

namespace {

// One state's ICMS-ST of the month (E200/E210): the Guia's balance of its credits and debits.
struct IcmsStDoEstado {
    QString uf;
    vk::Decimal credorAnterior, devolucoes, ressarcimentos, outrosCreditos, retencao, outrosDebitos, ajustesDebito, ajustesCredito;
    vk::Decimal saldoDevedor() const
    {
        const vk::Decimal s = r2((retencao + outrosDebitos + ajustesDebito) - (credorAnterior + devolucoes + ressarcimentos + outrosCreditos + ajustesCredito));
        return s > 0 ? s : vk::Decimal();
    }
    vk::Decimal credorATransportar() const
    {
        const vk::Decimal s = r2((credorAnterior + devolucoes + ressarcimentos + outrosCreditos + ajustesCredito) - (retencao + outrosDebitos + ajustesDebito));
        return s > 0 ? s : vk::Decimal();
    }
};

} // namespace

void LineBloco_E(vk::sped::EscritorEfd& e, EstadoFiscal& estado)
{
    ApuracaoIcms& a = estado.apuracao;
    const ParametrosEscrita& p = e.parametros;
    const QString ini = dataEfd(p.DataInicial), fim = dataEfd(p.DataFinal), mesRef = mesAno(p.DataInicial);
    const auto reg = [&e](const char* r, const QStringList& campos) { escreveRegistro(e, QLatin1String(r), campos); };
    const QString uf = p.UfEmpresa.trimmed().toUpper();
    // The stock's ICMS-ST sub-assessment, the own credit paying the ST and the poverty fund's
    // adjustments are the shop's state's rules (RS): another state's file has none of them.
    const bool regrasRs = uf == QLatin1String("RS");
    if (!regrasRs) a.ValorFcp = vk::Decimal();
    // The first day of the next month, for the due dates.
    QDate vencimento = p.DataInicial.addMonths(1);
    vencimento = QDate(vencimento.year(), vencimento.month(), 20);
    ApuracaoSt st;
    const auto algumaSt = [&] { return a.StEntradas > 0 || a.StSaidas > 0 || st.TercoInventario > 0 || a.SaldoCredorAnteriorST > 0; };

    // The own state's stock credit: a third of it in its window.
    const QString janela = chaveJanelaST(p.DataInicial.month());
    if (a.CreditoInventarioST > 0) {
        st.TercoInventario = a.CreditoInventarioST.divide(3, 2);
    } else if (const auto guardado = creditoGuardadoST(e, janela)) {
        a.CreditoInventarioST = *guardado;
        st.TercoInventario = a.CreditoInventarioST.divide(3, 2);
    }
    if (!regrasRs) a.StEntradas = a.StSaidas = st.TercoInventario = vk::Decimal();

    if (algumaSt()) ApuraIcmsST(a, st);
    reg("E100", {ini, fim});
    ApuraIcmsProprio(a);
    // RS: the own credit pays the ICMS-ST due first.
    if (regrasRs) {
        if (a.SaldoCredorTransportar > st.StRecolher) {
            a.EstornoCreditos = st.StRecolher;
            ApuraIcmsProprio(a);
        } else if (a.SaldoCredorTransportar > 0) {
            a.EstornoCreditos = a.SaldoCredorTransportar;
            ApuraIcmsProprio(a);
        }
    }
    if (algumaSt()) ApuraIcmsST(a, st);

    const QString zero = QStringLiteral("0");
    reg("E110", {vlr_sped(a.TotalDebitos), zero, zero, vlr_sped(a.EstornoCreditos), vlr_sped(a.TotalCreditos), zero, zero,
                 vlr_sped(a.ValorFcp), vlr_sped(a.SaldoCredorAnterior), vlr_sped(a.SaldoApurado), zero, vlr_sped(a.IcmsRecolher),
                 vlr_sped(a.SaldoCredorTransportar), vlr_sped(r2(a.DebitoEspecial + a.ValorFcp))});
    if (a.EstornoCreditos > 0) reg("E111", {QStringLiteral("RS011513"), QStringLiteral("Debitos ST"), vlr_sped(a.EstornoCreditos)});
    if (a.ValorFcp > 0) {
        reg("E111", {QStringLiteral("RS031407"), QStringLiteral("Ampara - RS"), vlr_sped(a.ValorFcp)});
        reg("E111", {QStringLiteral("RS051507"), QStringLiteral("Ampara - RS"), vlr_sped(a.ValorFcp)});
        vk::db::MemTable& c100 = e.registros.tblB_C100;
        for (c100.First(); !c100.Eof(); c100.Next()) {
            const vk::Decimal fcp = c100.FieldByName(QStringLiteral("vlr_fcp")).AsDecimal();
            if (fcp <= 0) continue;
            const auto f = [&c100](const char* n) { return c100.FieldByName(QLatin1String(n)).AsString(); };
            reg("E113", {f("cod_part"), vk::sped::EscritorEfd::cp(f("cod_mod"), 2), vk::sped::EscritorEfd::cp(f("ser"), 3), QString(),
                         vk::sped::EscritorEfd::cp(f("num_doc_not"), 9), dataEfd(c100.FieldByName(QStringLiteral("dt_doc")).AsDate()),
                         QString(), vlr_sped(fcp), vk::sped::EscritorEfd::cp(f("chv_nfe"), 44)});
        }
    }
    // The state's additional information: only codes of the shop's own state's table.
    vk::db::MemTable& e115 = e.registros.tblB_E115;
    for (e115.First(); !e115.Eof(); e115.Next()) {
        const QString codigo = e115.FieldByName(QStringLiteral("cod_adic")).AsString();
        if (!codigoDoEstado(uf, codigo)) continue;
        reg("E115", {codigo, vlr_sped(e115.FieldByName(QStringLiteral("somaVlr")).AsDecimal()), e115.FieldByName(QStringLiteral("cfop")).AsString()});
    }
    const QString vazio;
    // The obligations to pay: the ICMS due (code 000) and the special debits, when there are any.
    if (r2(a.IcmsRecolher + a.DebitoEspecial) > 0)
        reg("E116", {QStringLiteral("000"), vlr_sped(r2(a.IcmsRecolher + a.DebitoEspecial)), dataEfd(vencimentoIcms(p)), codigoReceitaIcms(p),
                     vazio, vazio, vazio, vazio, mesRef});
    if (a.ValorFcp > 0)
        reg("E116", {QStringLiteral("006"), vlr_sped(a.ValorFcp), dataEfd(vencimentoIcms(p)), QStringLiteral("1513"), vazio, vazio, vazio, vazio, mesRef});

    // ICMS-ST per state: the ST retained on the shop's own exits (to its state and to each state
    // of destination), the returns and other credits of the documents; the shop's state also
    // carries its previous credit and, in RS, the stock's sub-assessment.
    std::vector<IcmsStDoEstado> estados;
    const auto doEstado = [&estados](const QString& u) -> IcmsStDoEstado& {
        for (IcmsStDoEstado& x : estados)
            if (x.uf == u) return x;
        estados.push_back({});
        estados.back().uf = u;
        return estados.back();
    };
    vk::db::MemTable& e200 = e.registros.tblB_E200;
    for (e200.First(); !e200.Eof(); e200.Next()) {
        const auto v = [&e200](const char* n) { return e200.FieldByName(QLatin1String(n)).AsDecimal(); };
        const QString u = e200.FieldByName(QStringLiteral("UF")).AsString().trimmed().toUpper();
        IcmsStDoEstado& x = doEstado(u.isEmpty() ? uf : u);
        x.retencao = r2(x.retencao + v("vlr_debito"));
        x.devolucoes = r2(x.devolucoes + v("vl_04"));
        x.ressarcimentos = r2(x.ressarcimentos + v("vl_05"));
        x.outrosCreditos = r2(x.outrosCreditos + v("vl_06"));
    }
    // Another state's credit carried from the month before is declared under its E200 (and
    // carried on) even in a month without its ST.
    for (const auto& [u, credito] : estado.SaldoCredorAnteriorStPorEstado)
        if (u != uf && credito > 0) doEstado(u).credorAnterior = credito;
    if (algumaSt()) {
        IcmsStDoEstado& x = doEstado(uf);
        x.credorAnterior = a.SaldoCredorAnteriorST;
        x.outrosCreditos = r2(x.outrosCreditos + a.EstornoCreditos);
        // RS: the sub-assessment's balance comes in by adjustment, a debit to pay (RS101921) or
        // the stock credit above the ST due, a credit to carry (RS121921): never a negative amount.
        x.outrosDebitos = std::max(st.SaldoDevedorST, vk::Decimal());
        if (regrasRs && st.SaldoDevedorST < 0) x.outrosCreditos = r2(x.outrosCreditos - st.SaldoDevedorST);
    }
    // The shop's state first, then the others in alphabetical order.
    std::sort(estados.begin(), estados.end(), [&uf](const IcmsStDoEstado& l, const IcmsStDoEstado& r) {
        return (l.uf == uf) != (r.uf == uf) ? l.uf == uf : l.uf < r.uf;
    });
    a.SaldoCredorTransportarST = vk::Decimal();
    estado.SaldoCredorTransportarStPorEstado.clear();
    for (const IcmsStDoEstado& x : estados) {
        const bool proprio = x.uf == uf;
        const vk::Decimal devedor = x.saldoDevedor(), credor = x.credorATransportar();
        reg("E200", {vk::sped::EscritorEfd::cp(x.uf, 2), ini, fim});
        reg("E210", {QStringLiteral("1"), vlr_sped(x.credorAnterior), vlr_sped(x.devolucoes), vlr_sped(x.ressarcimentos), vlr_sped(x.outrosCreditos),
                     vlr_sped(x.ajustesCredito), vlr_sped(x.retencao), vlr_sped(x.outrosDebitos), vlr_sped(x.ajustesDebito), vlr_sped(devedor), zero,
                     vlr_sped(devedor), vlr_sped(credor), zero});
        if (proprio && regrasRs) {
            if (st.SaldoDevedorST > 0) reg("E220", {QStringLiteral("RS101921"), vazio, vlr_sped(st.SaldoDevedorST)});
            if (st.SaldoDevedorST < 0) reg("E220", {QStringLiteral("RS121921"), vazio, vlr_sped(-st.SaldoDevedorST)});
            if (a.EstornoCreditos > 0) reg("E220", {QStringLiteral("RS122702"), vazio, vlr_sped(a.EstornoCreditos)});
        }
        // ST to pay: its obligation (002 the shop's state, 999 another state's through GNRE).
        if (devedor > 0)
            reg("E250", {proprio ? QStringLiteral("002") : QStringLiteral("999"), vlr_sped(devedor), dataEfd(vencimento),
                         proprio ? codigoReceitaSt(p) : QStringLiteral("100099"), vazio, vazio, vazio, vazio, mesRef});
        if (proprio) a.SaldoCredorTransportarST = credor;
        else if (credor > 0) estado.SaldoCredorTransportarStPorEstado[x.uf] = credor;
    }

    // The destination states' ICMS and poverty fund (EC 87/2015), state by state: the balance
    // carried from the month before and the returns' credit against the exits' C101 debit; what
    // is due has its obligation through GNRE (000 the ICMS, 006 the fund), what is left over is
    // carried to the next month. A state with only a carried balance still has its E300.
    for (auto& [ufDestino, d] : estado.difal) {
        const vk::Decimal saldoDifal = r2(d.debitosDifal - (d.credorAnteriorDifal + d.creditosDifal));
        const vk::Decimal saldoFcp = r2(d.debitosFcp - (d.credorAnteriorFcp + d.creditosFcp));
        const vk::Decimal devedorDifal = saldoDifal > 0 ? saldoDifal : vk::Decimal(), credorDifal = saldoDifal < 0 ? -saldoDifal : vk::Decimal();
        const vk::Decimal devedorFcp = saldoFcp > 0 ? saldoFcp : vk::Decimal(), credorFcp = saldoFcp < 0 ? -saldoFcp : vk::Decimal();
        d.credorTransportarDifal = credorDifal;
        d.credorTransportarFcp = credorFcp;
        reg("E300", {vk::sped::EscritorEfd::cp(ufDestino, 2), ini, fim});
        const bool movimento = d.debitosDifal > 0 || d.creditosDifal > 0 || d.debitosFcp > 0 || d.creditosFcp > 0;
        reg("E310", {movimento ? QStringLiteral("1") : zero, vlr_sped(d.credorAnteriorDifal), vlr_sped(d.debitosDifal), zero, vlr_sped(d.creditosDifal), zero,
                     vlr_sped(devedorDifal), zero, vlr_sped(devedorDifal), vlr_sped(credorDifal), zero, vlr_sped(d.credorAnteriorFcp),
                     vlr_sped(d.debitosFcp), zero, vlr_sped(d.creditosFcp), zero, vlr_sped(devedorFcp), zero, vlr_sped(devedorFcp),
                     vlr_sped(credorFcp), zero});
        if (devedorDifal > 0)
            reg("E316", {QStringLiteral("000"), vlr_sped(devedorDifal), dataEfd(vencimento), QStringLiteral("100102"), vazio, vazio, vazio, vazio, mesRef});
        if (devedorFcp > 0)
            reg("E316", {QStringLiteral("006"), vlr_sped(devedorFcp), dataEfd(vencimento), QStringLiteral("100129"), vazio, vazio, vazio, vazio, mesRef});
    }

    // IPI of an IPI taxpayer: the items by CFOP and CST_IPI, the exits' debits against the
    // entries' credits and the credit carried.
    if (estado.apuraIpi) {
        reg("E500", {QStringLiteral("0"), ini, fim});
        vk::Decimal debitos, creditos;
        for (const auto& [chave, g] : estado.ipi) {
            const QChar d = chave.first.isEmpty() ? QChar() : chave.first.at(0);
            if (d == QLatin1Char('5') || d == QLatin1Char('6') || d == QLatin1Char('7')) soma(debitos, g.ipi);
            else soma(creditos, g.ipi);
            reg("E510", {vk::sped::EscritorEfd::cp(chave.first, 4), vk::sped::EscritorEfd::cp(chave.second, 2), vlr_sped(g.contabil),
                         vlr_sped(g.base), vlr_sped(g.ipi)});
        }
        const vk::Decimal saldo = r2(debitos - (estado.SaldoCredorAnteriorIpi + creditos));
        estado.SaldoCredorTransportarIpi = saldo < 0 ? -saldo : vk::Decimal();
        reg("E520", {vlr_sped(estado.SaldoCredorAnteriorIpi), vlr_sped(debitos), vlr_sped(creditos), zero, zero,
                     vlr_sped(estado.SaldoCredorTransportarIpi), vlr_sped(saldo > 0 ? saldo : vk::Decimal())});
    }
}

} // namespace vk::efd
