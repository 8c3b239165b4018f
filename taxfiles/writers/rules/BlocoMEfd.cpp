#include "BlocoMEfd.h"

#include "AcumuladoresEfd.h"
#include "AuxiliaresEfd.h"
#include "Bloco0Efd.h"
#include "LinhaEfd.h"

#include <base/frmfuncvkq.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <algorithm>
#include <map>
#include <vector>

namespace vk::efd {

namespace {

const QString kBlocoM = QStringLiteral("M");

// What tells the PIS and COFINS registers apart.
struct Contribuicao {
    bool pis;
    const char* campoBase;      // vl_bc_pis / vl_bc_cofins of the service and goods items
    const char* campoAliquota;  // aliq_pis / aliq_cofins; ALIQ_PIS / ALIQ_COFINS of the coupon items
    int naoCumulativa, cumulativa; // the rates in hundredths of a percent: 165/65, 760/300
    const char *m100, *m105, *m200, *m205, *m210;
    const char *receitaNc, *receitaCum; // revenue codes of the payment
};

const Contribuicao kPis{true, "vl_bc_pis", "aliq_pis", 165, 65, "M100", "M105", "M200", "M205", "M210", "691201", "810902"};
const Contribuicao kCofins{false, "vl_bc_cofins", "aliq_cofins", 760, 300, "M500", "M505", "M600", "M605", "M610", "585601", "217201"};

vk::Decimal r2(const vk::Decimal& v)
{
    return ArredondaCasas(2, v);
}

int situacao(const QString& cst)
{
    bool ok = false;
    const int n = cst.trimmed().toInt(&ok);
    return ok ? n : 0;
}

struct Bases {
    vk::Decimal naoCumulativa, cumulativa;
    // One source row: taxed situations 1 to 3 at the basic rates of either regime.
    void soma(const Contribuicao& c, const QString& cst, const vk::Decimal& aliquota, const vk::Decimal& valor)
    {
        const int s = situacao(cst);
        if (s < 1 || s > 3) return;
        const vk::Decimal centesimos = r2(aliquota * 100);
        if (centesimos == c.naoCumulativa) naoCumulativa = r2(naoCumulativa + valor);
        else if (centesimos == c.cumulativa) cumulativa = r2(cumulativa + valor);
    }
};

QString taxa(int centesimos)
{
    return vlr_sped(vk::Decimal::fromUnits(centesimos, 2));
}

// The period's bases of one contribution, worked out once a run (the credit writer needs the
// non-cumulative contribution to know how much of its credits it discounts).
EstadoEscrita::Apuracao& apuracao(EscritorEfd& e, const Contribuicao& c)
{
    EstadoEscrita::Apuracao& a = c.pis ? e.estado.apuracaoPis : e.estado.apuracaoCofins;
    if (a.calculada) return a;
    RegistrosSped& r = e.registros;
    const ParametrosEscrita& p = e.parametros;
    ListasCfop listas;
    listas.s_p_c_Nao_gera_PC = p.s_p_c_Nao_gera_PC;
    // The exclusion holds while the list has a CFOP at all.
    const bool exclui = !SoNumeros(p.s_p_c_Nao_gera_PC.join(QLatin1Char('\n'))).isEmpty();
    Bases b;
    const auto dec = [](vk::db::MemTable& t, const char* n) { return t.FieldByName(QLatin1String(n)).AsDecimal(); };
    const auto texto = [](vk::db::MemTable& t, const char* n) { return t.FieldByName(QLatin1String(n)).AsString(); };
    for (r.tblB_A170.First(); !r.tblB_A170.Eof(); r.tblB_A170.Next()) {
        e.Porcento(QLatin1Char('C'));
        b.soma(c, texto(r.tblB_A170, "cst_pis"), dec(r.tblB_A170, c.campoAliquota), dec(r.tblB_A170, c.campoBase));
    }
    for (r.tblB_C170.First(); !r.tblB_C170.Eof(); r.tblB_C170.Next()) {
        e.Porcento(QLatin1Char('C'));
        if (exclui && listas.cfop_Nao_gera_PC(texto(r.tblB_C170, "cfop"))) continue;
        b.soma(c, texto(r.tblB_C170, "cst_pis"), dec(r.tblB_C170, c.campoAliquota), dec(r.tblB_C170, c.campoBase));
    }
    const QString aliqCupom = QString::fromLatin1(c.campoAliquota).toUpper();
    percorreItensConsolidados(e, [&](vk::db::Query& q) {
        e.Porcento(QLatin1Char('C'));
        b.soma(c, q.FieldByName(QStringLiteral("CST_PC")).AsString(), q.FieldByName(aliqCupom).AsDecimal(),
               q.FieldByName(QStringLiteral("VL_ITEM")).AsDecimal());
    });
    a.baseNaoCumulativa = b.naoCumulativa;
    a.baseCumulativa = b.cumulativa;
    a.creditoDescontado = vk::Decimal();
    a.calculada = true;
    return a;
}

// ---- Credits (M100/M105, M500/M505) ----

// The revenue groups a credit situation is linked to (table 4.3.6 of the Guia): 1 taxed in the
// internal market, 2 not taxed in the internal market, 3 export. 50 to 56 are acquisitions with
// a credit right, 60 to 66 presumed credits, in the same order.
std::vector<int> gruposDaSituacao(int s)
{
    switch (s >= 60 ? s - 10 : s) {
    case 50: return {1};
    case 51: return {2};
    case 52: return {3};
    case 53: return {1, 2};
    case 54: return {1, 3};
    case 55: return {2, 3};
    case 56: return {1, 2, 3};
    default: return {};
    }
}

// One M105/M505: the base of a nature and situation and the part of it this credit type takes.
struct DetalheCredito {
    QString natureza, cst;
    vk::Decimal total, cumulativa, naoCumulativa, base;
};

// One M100/M500: a credit type at one rate.
struct Credito {
    vk::Decimal base, valor, descontado;
    std::vector<DetalheCredito> detalhes;
};

// The credits of the period by type and rate, from the bases the document writers kept. A
// base linked to more than one revenue group (53 to 56, 63 to 66) is split by the period's
// revenue of each group; in the mixed regime (incidence 3) the part of the cumulative revenue
// gives no credit. The type: the group's hundred, then 01 at the basic rate, 02 at another
// rate, 07 for a presumed credit.
std::map<std::pair<int, vk::Decimal>, Credito> creditos(EscritorEfd& e, const Contribuicao& c)
{
    std::map<std::pair<int, vk::Decimal>, Credito> r;
    vk::db::MemTable& t = c.pis ? e.registros.tblB_M105 : e.registros.tblB_M505;
    if (t.IsEmpty()) return r;
    const QString campoCst = c.pis ? QStringLiteral("cst_pis") : QStringLiteral("cst_cofins");
    const QString campoTot = c.pis ? QStringLiteral("vl_bc_pis_tot") : QStringLiteral("vl_bc_cofins_tot");
    const bool misto = e.parametros.cod_inc_trib.trimmed().left(1) == QLatin1String("3");
    t.setIndexFieldNames(QStringLiteral("aliq;nat_bc_cred;") + campoCst);
    bool rateia = misto;
    for (t.First(); !t.Eof() && !rateia; t.Next()) rateia = gruposDaSituacao(situacao(t.FieldByName(campoCst).AsString())).size() > 1;
    Receita0111 receita;
    if (rateia) receita = receitaDoPeriodo(e);
    const vk::Decimal pesos[] = {receita.tributadaNaoCumulativa, receita.naoTributadaNaoCumulativa, receita.exportacao};
    for (t.First(); !t.Eof(); t.Next()) {
        const int s = situacao(t.FieldByName(campoCst).AsString());
        const std::vector<int> grupos = gruposDaSituacao(s);
        const vk::Decimal total = t.FieldByName(campoTot).AsDecimal();
        const vk::Decimal aliquota = t.FieldByName(QStringLiteral("aliq")).AsDecimal();
        // A base at no rate gives no credit.
        if (grupos.empty() || total <= 0 || aliquota <= 0) continue;
        vk::Decimal cumulativa;
        if (misto && receita.total() > 0) cumulativa = (total * receita.cumulativa).divide(receita.total(), 2);
        const vk::Decimal nc = total - cumulativa;
        vk::Decimal soma;
        for (int g : grupos) soma += pesos[g - 1];
        vk::Decimal resto = nc;
        for (size_t i = 0; i < grupos.size(); ++i) {
            const int g = grupos[i];
            vk::Decimal parte;
            if (i + 1 == grupos.size()) parte = resto;
            else if (soma > 0) parte = (nc * pesos[g - 1]).divide(soma, 2);
            else parte = i == 0 ? nc : vk::Decimal();
            resto -= parte;
            if (parte <= 0 && grupos.size() > 1) continue;
            const int tipo = s >= 60 ? 7 : (r2(aliquota * 100) == c.naoCumulativa ? 1 : 2);
            Credito& cr = r[{g * 100 + tipo, aliquota}];
            cr.detalhes.push_back({t.FieldByName(QStringLiteral("nat_bc_cred")).AsString(), PreencheZeros(s, 2), total,
                                   cumulativa, nc, parte});
            cr.base += parte;
        }
    }
    for (auto& [chave, cr] : r) cr.valor = valorDoCredito(cr.base, chave.second);
    return r;
}

// M100 with its M105 lines (or M500/M505): the credits of the period, discounted from the
// non-cumulative contribution until it is used up; what is left stays as the type's balance.
void escreveCreditos(EscritorEfd& e, const Contribuicao& c)
{
    if (e.parametros.cod_inc_trib.trimmed().left(1) == QLatin1String("2")) return;
    auto lista = creditos(e, c);
    if (lista.empty()) return;
    EstadoEscrita::Apuracao& a = apuracao(e, c);
    std::vector<vk::Decimal> valores;
    for (const auto& [chave, cr] : lista) valores.push_back(cr.valor);
    const std::vector<vk::Decimal> descontos =
        descontoDosCreditos(a.baseNaoCumulativa.multiply(vk::Decimal::fromUnits(c.naoCumulativa, 4), 2), valores);
    const QString z = QStringLiteral("0");
    const bool misto = e.parametros.cod_inc_trib.trimmed().left(1) == QLatin1String("3");
    size_t i = 0;
    const QString periodo = e.parametros.DataInicial.toString(QStringLiteral("MMyyyy"));
    std::vector<ControleCreditoPc>& controle = c.pis ? e.estado.creditosPc.pis : e.estado.creditosPc.cofins;
    for (auto& [chave, cr] : lista) {
        cr.descontado = descontos[i++];
        a.creditoDescontado += cr.descontado;
        acompanhaCredito(controle, periodo, chave.first, cr.valor, cr.descontado);
        const bool todo = cr.descontado == cr.valor;
        EscreveRegistro(e, kBlocoM, QLatin1String(c.m100),
                        {QString::number(chave.first), z, vlr_sped(cr.base), vlr_sped(chave.second), QString(), QString(),
                         vlr_sped(cr.valor), z, z, z, vlr_sped(cr.valor), todo ? z : QStringLiteral("1"), vlr_sped(cr.descontado),
                         vlr_sped(cr.valor - cr.descontado)});
        for (const DetalheCredito& d : cr.detalhes) {
            // The cumulative and non-cumulative parts only where they are split: the mixed
            // regime or a base shared by revenue groups.
            const bool partes = misto || gruposDaSituacao(d.cst.toInt()).size() > 1;
            EscreveRegistro(e, kBlocoM, QLatin1String(c.m105),
                            {EscritorEfd::cp(d.natureza, 2), d.cst, vlr_sped(d.total), partes ? vlr_sped(d.cumulativa) : QString(),
                             partes ? vlr_sped(d.naoCumulativa) : QString(), vlr_sped(d.base), QString(), QString(), QString()});
        }
    }
}

void m210(EscritorEfd& e, const Contribuicao& c, const char* codCont, const vk::Decimal& base, int centesimos,
          const vk::Decimal& contribuicao)
{
    const QString zero = QStringLiteral("0");
    QStringList campos{QLatin1String(codCont), vlr_sped(base), vlr_sped(base)};
    // From the layout that adjusts the base (005, the facts of 2019 on): no adjustment, the
    // adjusted base is the base.
    if (leiauteDesde(e, "005")) campos << zero << zero << vlr_sped(base);
    campos << taxa(centesimos) << zero << QString() << vlr_sped(contribuicao) << zero << zero << zero << zero
           << vlr_sped(contribuicao);
    EscreveRegistro(e, kBlocoM, QLatin1String(c.m210), campos);
}

void contribuicao(EscritorEfd& e, const Contribuicao& c)
{
    EstadoEscrita::Apuracao& a = apuracao(e, c);
    const vk::Decimal creditos = a.creditoDescontado;
    // The credits M100/M500 discounted; no withholding or other deduction.
    const vk::Decimal zero(0);
    const vk::Decimal ncPeriodo = a.baseNaoCumulativa.multiply(vk::Decimal::fromUnits(c.naoCumulativa, 4), 2);
    // The earlier periods' credits, oldest first, take what the period's own credits left of
    // the non-cumulative contribution (VL_TOT_CRED_DESC_ANT; 1100/1500 VL_CRED_DESC_EFD).
    const QString periodo = e.parametros.DataInicial.toString(QStringLiteral("MMyyyy"));
    vk::Decimal anteriores, resta = r2(ncPeriodo - creditos);
    for (ControleCreditoPc& k : c.pis ? e.estado.creditosPc.pis : e.estado.creditosPc.cofins) {
        if (k.periodo == periodo) continue;
        k.descontadoAgora = std::max(std::min(k.disponivel(), resta), vk::Decimal());
        resta -= k.descontadoAgora;
        anteriores += k.descontadoAgora;
    }
    const vk::Decimal ncDevida = r2(ncPeriodo - creditos - anteriores);
    const vk::Decimal ncAPagar = r2(ncDevida - zero - zero);
    const vk::Decimal cumPeriodo = a.baseCumulativa.multiply(vk::Decimal::fromUnits(c.cumulativa, 4), 2);
    const vk::Decimal cumAPagar = r2(cumPeriodo - zero - zero);
    const vk::Decimal total = r2(ncAPagar + cumAPagar);
    const QString z = QStringLiteral("0");
    EscreveRegistro(e, kBlocoM, QLatin1String(c.m200),
                    {vlr_sped(ncPeriodo), vlr_sped(creditos), vlr_sped(anteriores), vlr_sped(ncDevida), z, z, vlr_sped(ncAPagar), vlr_sped(cumPeriodo), z, z,
                     vlr_sped(cumAPagar), vlr_sped(total)});
    if (ncAPagar > 0)
        EscreveRegistro(e, kBlocoM, QLatin1String(c.m205), {QStringLiteral("08"), QLatin1String(c.receitaNc), vlr_sped(ncAPagar)});
    if (cumAPagar > 0)
        EscreveRegistro(e, kBlocoM, QLatin1String(c.m205), {QStringLiteral("12"), QLatin1String(c.receitaCum), vlr_sped(cumAPagar)});
    // M210: the contribution of the period by its code, before any credit is discounted.
    if (ncPeriodo > 0) m210(e, c, "01", a.baseNaoCumulativa, c.naoCumulativa, ncPeriodo);
    if (cumPeriodo > 0) m210(e, c, "51", a.baseCumulativa, c.cumulativa, cumPeriodo);
    a = {};
}

void semContribuicao(EscritorEfd& e, const QString& tipo, const char* m400, const char* m410)
{
    RegistrosSped& r = e.registros;
    vk::db::MemTable& t400 = r.tblB_M400;
    vk::db::MemTable& t410 = r.tblB_M410;
    const QString conta = contaSped(e);
    t410.setIndexFieldNames(QStringLiteral("tipo_cst;cst_pis;nat_rec"));
    const auto texto = [](vk::db::MemTable& t, const char* n) { return t.FieldByName(QLatin1String(n)).AsString().trimmed(); };
    for (t400.First(); !t400.Eof(); t400.Next()) {
        if (texto(t400, "tipo_cst") != tipo) continue;
        const QString cst = texto(t400, "cst_pis");
        EscreveRegistro(e, kBlocoM, QLatin1String(m400),
                        {EscritorEfd::cp(cst, 2), vlr_sped(t400.FieldByName(QStringLiteral("vlr_tot_ope")).AsDecimal()), conta, QString()});
        for (t410.First(); !t410.Eof(); t410.Next()) {
            if (texto(t410, "tipo_cst") != tipo || texto(t410, "cst_pis") != cst) continue;
            const vk::Decimal valor = t410.FieldByName(QStringLiteral("vl_rec")).AsDecimal();
            if (valor > 0)
                EscreveRegistro(e, kBlocoM, QLatin1String(m410), {EscritorEfd::cp(texto(t410, "nat_rec"), 3), vlr_sped(valor), conta, QString()});
        }
    }
}

} // namespace

void acompanhaCredito(std::vector<ControleCreditoPc>& controle, const QString& periodo, int codigo, const vk::Decimal& valor,
                      const vk::Decimal& descontado)
{
    // What the period does not discount is followed (1100/1500) and carried, by type.
    if (valor <= descontado) return;
    auto k = std::find_if(controle.begin(), controle.end(),
                          [&](const ControleCreditoPc& x) { return x.periodo == periodo && x.codigo == codigo; });
    if (k == controle.end()) k = controle.insert(controle.end(), ControleCreditoPc{periodo, codigo, {}, {}, {}});
    k->apurado += valor;
    k->descontadoAgora += descontado;
}

vk::Decimal valorDoCredito(const vk::Decimal& base, const vk::Decimal& aliquota)
{
    return (base * aliquota).divide(vk::Decimal(100), 2);
}

std::vector<vk::Decimal> descontoDosCreditos(const vk::Decimal& contribuicao, const std::vector<vk::Decimal>& disponiveis)
{
    std::vector<vk::Decimal> r;
    vk::Decimal resta = contribuicao;
    for (const vk::Decimal& d : disponiveis) {
        r.push_back(std::min(d, std::max(resta, vk::Decimal())));
        resta -= r.back();
    }
    return r;
}

void LineM100_105(EscritorEfd& e)
{
    escreveCreditos(e, kPis);
}

void LineM200_210(EscritorEfd& e)
{
    contribuicao(e, kPis);
}

void LineM400_410(EscritorEfd& e)
{
    semContribuicao(e, QStringLiteral("P"), "M400", "M410");
}

void LineM500_505(EscritorEfd& e)
{
    escreveCreditos(e, kCofins);
}

void LineM600_610(EscritorEfd& e)
{
    contribuicao(e, kCofins);
}

void LineM800_810(EscritorEfd& e)
{
    semContribuicao(e, QStringLiteral("C"), "M800", "M810");
}

void controleCreditos(EscritorEfd& e, const QString& registro, const std::vector<ControleCreditoPc>& lista)
{
    const QString z = QStringLiteral("0");
    for (const ControleCreditoPc& k : lista) {
        if (k.disponivel() <= 0) continue;
        EscreveRegistro(e, QStringLiteral("1"), registro,
                        {k.periodo, QStringLiteral("01"), QString(), QString::number(k.codigo), vlr_sped(k.apurado), z, vlr_sped(k.apurado),
                         vlr_sped(k.descontadoAntes), z, z, vlr_sped(k.disponivel()), vlr_sped(k.descontadoAgora), z, z, z, z,
                         vlr_sped(k.saldoFinal())});
    }
}

namespace {

// "MMAAAA:COD:apurado:descontado" of each credit with a balance left, ";" between them.
QString textoDaLista(const std::vector<ControleCreditoPc>& lista)
{
    QStringList r;
    for (const ControleCreditoPc& k : lista)
        if (k.saldoFinal() > 0)
            r << QStringList{k.periodo, QString::number(k.codigo), FloatParaTextoPonto(k.apurado),
                             FloatParaTextoPonto(k.descontadoAntes + k.descontadoAgora)}
                     .join(QLatin1Char(':'));
    return r.join(QLatin1Char(';'));
}

std::vector<ControleCreditoPc> listaDoTexto(const QString& texto)
{
    std::vector<ControleCreditoPc> r;
    const auto numero = [](const QString& t) { return vk::Decimal::fromString(QStringLiteral("0") + SoNumerosEPonto(t)).value_or(vk::Decimal()); };
    for (const QString& item : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList c = item.split(QLatin1Char(':'));
        const QString periodo = SoNumeros(c.value(0));
        const int codigo = SoNumeros(c.value(1)).toInt();
        if (c.size() != 4 || periodo.size() != 6 || codigo <= 0) continue;
        ControleCreditoPc k{periodo, codigo, numero(c[2]), numero(c[3]), {}};
        if (k.disponivel() > 0) r.push_back(k);
    }
    // The oldest first: the order their balances are discounted in.
    std::stable_sort(r.begin(), r.end(), [](const ControleCreditoPc& a, const ControleCreditoPc& b) {
        return a.periodo.right(4) + a.periodo.left(2) < b.periodo.right(4) + b.periodo.left(2);
    });
    return r;
}

} // namespace

void Line1100_1500(EscritorEfd& e)
{
    controleCreditos(e, QStringLiteral("1100"), e.estado.creditosPc.pis);
    controleCreditos(e, QStringLiteral("1500"), e.estado.creditosPc.cofins);
}

bool temControleCreditos(const EscritorEfd& e)
{
    for (const auto* l : {&e.estado.creditosPc.pis, &e.estado.creditosPc.cofins})
        for (const ControleCreditoPc& k : *l)
            if (k.disponivel() > 0) return true;
    return false;
}

QString creditosPcATransportar(const EscritorEfd& e)
{
    return textoDaLista(e.estado.creditosPc.pis) + QLatin1Char('|') + textoDaLista(e.estado.creditosPc.cofins);
}

CreditosPc leCreditosPc(const QString& texto)
{
    return {listaDoTexto(texto.section(QLatin1Char('|'), 0, 0)), listaDoTexto(texto.section(QLatin1Char('|'), 1, 1))};
}

} // namespace vk::efd
