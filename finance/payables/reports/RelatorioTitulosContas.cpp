/*
 * Prints payable parcels as text, grouped by payee or by chart account, with totals. leParcelas
 * reads the active and the paid parcels in separate queries into one Parcela shape.
 * imprimeTitulosContas indexes both lists by payee code or by chart level key, then walks the
 * payees or accounts in print order and looks up the parcels of each. Titulos carries the page
 * layout and the running totals: cabecalho, then linha for each parcel, then fechaGrupo, which
 * clears the group's state for the next one. The queries and the key conversion run before the
 * page is opened.
 */
#include "RelatorioTitulosContas.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <finance/cashbook/rules/LivroCaixaRegras.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QMap>
#include <QVariantMap>

#include <algorithm>

namespace vk::pagar::relatorio {

namespace {

// One row from either table. The grouping maps keep pointers to these, so the list that holds them
// has to stay alive and unchanged until the report is printed.
struct Parcela {
    int codFor = 0;
    QString nomeCad, titulo, obs, bol, plano;
    int parcela = 0;
    QDate emissao, vencimento, pagamento;
    vk::Decimal valor, saldo; // active: by index; paid: VLR_PAR and VLR_PAG
};

// A parcel without a due date reads as blank.
QString vencimentoTexto(const QDate& d)
{
    // 1899-12-30 is day zero of serial dates such as TDateTime, so a date stored as zero counts as
    // no date.
    return d.isValid() && d != QDate(1899, 12, 30) ? data(d) : QString();
}

// Both SELECTs give the same column names, so one loop reads either table: an active row gets a
// null DATA_PAG, a paid row gets COD_IND 0. SALDO is the open balance in one and the amount paid
// in the other. The fixed COD_FOR condition lets every later filter begin with AND.
QList<Parcela> leParcelas(TdtmAplicativo& a, TfrmFuncoesAplicativo& f, const OpcoesTitulosContas& o, bool pagas)
{
    QString sql = pagas ? QStringLiteral("SELECT C.COD_FOR, C.NRO_TIT, C.NRO_PAR, C.DATA_EMI, C.DATA_VEN, C.DATA_PAG, C.VLR_PAR, "
                                         "C.VLR_PAG AS SALDO, C.OBS_PAG AS OBS, C.BOL_REC, C.PLANO_CONTA, CD.NOME_CAD, 0 AS COD_IND "
                                         "FROM CONTASPAGAS C LEFT JOIN CAD_CONTAS_PAGAR CD ON CD.COD_CAD = C.COD_FOR WHERE C.COD_FOR > 0")
                        : QStringLiteral("SELECT C.COD_FOR, C.NRO_TIT, C.NRO_PAR, C.DATA_EMI, C.DATA_VEN, CAST(NULL AS DATE) AS DATA_PAG, "
                                         "C.VLR_PAR, C.VLR_SALDO AS SALDO, C.OBS_TIT AS OBS, C.BOL_REC, C.PLANO_CONTA, CD.NOME_CAD, C.COD_IND "
                                         "FROM CONTASAPAGAR C LEFT JOIN CAD_CONTAS_PAGAR CD ON CD.COD_CAD = C.COD_FOR WHERE C.COD_FOR > 0");
    QVariantMap p;
    // The payee filters are applied here only by chart account. By payee, selecaoContas receives
    // the same options and picks the payees; parcels of the others are read too, but no lookup
    // reaches them.
    if (o.porPlano) {
        // A parcel without a registration row has nulls in the CD columns, so a code, name or city
        // filter also drops it despite the LEFT JOIN.
        if (o.codigo) {
            sql += QStringLiteral(" and CD.Cod_cad = :cod");
            p[QStringLiteral("cod")] = *o.codigo;
        }
        if (o.nome) {
            // The typed name is upper-cased before it becomes a prefix: "silva" searches for
            // "SILVA%". The title number further down is matched as typed.
            sql += QStringLiteral(" and CD.Nome_Cad like :nome");
            p[QStringLiteral("nome")] = o.nome->toUpper() + QLatin1Char('%');
        }
        if (o.cidade) {
            sql += QStringLiteral(" and CD.Cid_Cad like :cidade");
            p[QStringLiteral("cidade")] = o.cidade->toUpper() + QLatin1Char('%');
        }
        if (o.cadastro)
            sql += condicaoCadastro(*o.cadastro, QStringLiteral("CD."));
    }
    if (o.emissao) {
        // Both ends of the period are included, so one single day is given as the same date twice.
        sql += QStringLiteral(" AND C.DATA_EMI >= :emi1 AND C.DATA_EMI <= :emi2");
        p[QStringLiteral("emi1")] = o.emissao->first;
        p[QStringLiteral("emi2")] = o.emissao->second;
    }
    if (o.numeroTitulo) {
        sql += QStringLiteral(" AND C.NRO_TIT LIKE :tit");
        p[QStringLiteral("tit")] = *o.numeroTitulo + QLatin1Char('%');
    }
    if (o.boletoRecebido)
        sql += *o.boletoRecebido ? QStringLiteral(" and C.bol_rec='T'") : QStringLiteral(" and C.bol_rec='F'");
    // The comparison uses the stored VLR_PAR. For an index-linked active parcel the printed value
    // comes out of Pagar_ValorPorInd afterwards and may differ from the one filtered on.
    if (o.valorIgual) {
        sql += QStringLiteral(" AND C.VLR_PAR = :igual");
        p[QStringLiteral("igual")] = QVariant::fromValue(*o.valorIgual);
    }
    if (o.empresa) {
        sql += QStringLiteral(" AND C.cod_emp = :emp");
        p[QStringLiteral("emp")] = *o.empresa;
    }
    if (o.vencimento) {
        sql += QStringLiteral(" AND C.DATA_VEN >= :ven1 AND C.DATA_VEN <= :ven2");
        p[QStringLiteral("ven1")] = o.vencimento->first;
        p[QStringLiteral("ven2")] = o.vencimento->second;
    }
    if (o.competencia) {
        sql += QStringLiteral(" and C.Comp_mes = :mes and C.Comp_ano = :ano");
        p[QStringLiteral("mes")] = o.competencia->mes;
        p[QStringLiteral("ano")] = o.competencia->ano;
    }
    // This order becomes the order of the lines inside each group, because the maps append parcels
    // as they come. The order of the groups themselves comes from the chart or from the payee
    // list.
    if (o.porPlano)
        sql += o.ordemCodigo ? QStringLiteral(" ORDER BY CD.COD_CAD, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR")
                             : QStringLiteral(" ORDER BY CD.NOME_CAD, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR");
    else
        sql += QStringLiteral(" ORDER BY C.COD_FOR, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR");
    vk::db::Query q(a.dtbAplicativoMrg, &a.ibtAplicativoMrg);
    q.setSql(sql);
    q.setParams(p);
    q.Open();
    QList<Parcela> r;
    auto v = [&](const char* c) { return q.FieldByName(QLatin1String(c)).value(); };
    // An amount that is null or cannot be converted counts as zero.
    auto d = [&](const char* c) { return vk::decimalOf(v(c)).value_or(vk::Decimal()); };
    while (!q.Eof()) {
        Parcela x;
        x.codFor = v("COD_FOR").toInt();
        x.nomeCad = v("NOME_CAD").toString().trimmed();
        x.titulo = v("NRO_TIT").toString().trimmed();
        x.parcela = v("NRO_PAR").toInt();
        x.emissao = v("DATA_EMI").toDate();
        x.vencimento = v("DATA_VEN").toDate();
        x.pagamento = v("DATA_PAG").toDate();
        x.obs = v("OBS").toString().trimmed();
        x.bol = v("BOL_REC").toString();
        x.plano = v("PLANO_CONTA").toString();
        const int ind = v("COD_IND").toInt();
        // Only active amounts pass through the index; a paid parcel shows VLR_PAR and VLR_PAG as
        // recorded.
        x.valor = pagas ? d("VLR_PAR") : f.Pagar_ValorPorInd(ind, d("VLR_PAR"));
        x.saldo = pagas ? d("SALDO") : f.Pagar_ValorPorInd(ind, d("SALDO"));
        r << x;
        q.Next();
    }
    q.Close();
    return r;
}

struct Titulos {
    const OpcoesTitulosContas& o;
    Molde m;
    // ativo and pago belong to the current group and are zeroed by fechaGrupo; somaAtivos runs
    // through the whole report and must not be reset there.
    vk::Decimal ativo, pago, somaAtivos;
    // True while the current group has no heading yet. It also tells the caller whether the group
    // printed anything.
    bool pendente = true;

    // Called before every line, but prints only for the first one of a group, so a payee or
    // account without parcels leaves no empty heading.
    void cabecalho(const QString& texto, const QString& telefone, const QString& orig)
    {
        if (!pendente)
            return;
        pendente = false;
        m.branco();
        m.TestaEnd(3);
        m.em(1, texto);
        if (!o.porPlano) {
            m.em(58, telefone);
            m.em(100, orig);
        }
        m.imprime();
        m.ate(10, QString(50, QLatin1Char('-')));
        m.imprime();
    }
    void linha(const Parcela& p, bool paga)
    {
        m.TestaEnd(1);
        const int b = o.porPlano ? 40 : 0; // the chart model's columns stand 40 to the right
        if (o.porPlano)
            m.em(1, p.nomeCad);
        m.em(1 + b, p.titulo);
        m.em(15 + b, data(p.emissao));
        m.em(27 + b, QString::number(p.parcela));
        m.em(30 + b, vencimentoTexto(p.vencimento));
        if (paga)
            m.em(41 + b, data(p.pagamento));
        m.ate(63 + b, valor(p.valor));
        m.ate(75 + b, valor(p.saldo));
        m.em(80 + b, paga ? QStringLiteral("Baixada") : QStringLiteral("Ativa"));
        // By chart account the value column ends at 63 + 40 = 103, across position 92, so the note
        // is printed only by payee.
        if (!o.porPlano)
            m.em(92, p.obs);
        m.em(o.porPlano ? 132 : 128, marcaBoleto(p.bol));
        m.imprime();
        (paga ? pago : ativo) += p.saldo;
        if (!paga)
            somaAtivos += p.saldo;
    }
    // Both totals share one printed line. When neither is above zero, the line and the rule are
    // left out, but the totals and the pending heading are still reset for the next group.
    void fechaGrupo()
    {
        m.TestaEnd(1);
        const bool a = ativo > vk::Decimal(), pg = pago > vk::Decimal();
        if (a)
            m.ate(75, QStringLiteral("Total ativo da conta: ") + valor(ativo));
        if (pg)
            m.ate(120, QStringLiteral("Total pago na conta: ") + valor(pago));
        if (a || pg) {
            m.imprime();
            m.regua();
        }
        ativo = pago = vk::Decimal();
        pendente = true;
    }
};

} // namespace

void imprimeTitulosContas(TfrmRdp& r, TdtmAplicativo& a, TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& f, const OpcoesTitulosContas& o,
                          QProgressBar* progresso, const QDate& hoje)
{
    novoRetrato(a);
    // somenteAtivos has three states: unset reads both tables, true only the active parcels, false
    // only the paid ones.
    const bool ativos = !(o.somenteAtivos && !*o.somenteAtivos);
    const bool pagas = !(o.somenteAtivos && *o.somenteAtivos);
    // Kept const and in this scope because the maps below store addresses of their elements; a
    // change to either list could leave those pointers dangling.
    const QList<Parcela> listaAtivos = ativos ? leParcelas(a, f, o, false) : QList<Parcela>();
    const QList<Parcela> listaPagas = pagas ? leParcelas(a, f, o, true) : QList<Parcela>();
    std::vector<vk::livrocaixa::Conta> plano;
    QMap<std::array<int, 6>, QList<const Parcela*>> ativosPorNivel, pagasPorNivel;
    struct Conta {
        int cod = 0;
        QString nome, orig, fone1, fone2;
    };
    QList<Conta> contas;
    QHash<int, QList<const Parcela*>> ativosPorConta, pagasPorConta;
    if (o.porPlano) {
        // The chart is read through caixa, so without it the report ends here with nothing
        // printed.
        if (!caixa)
            return;
        // niveisPlano turns each PLANO_CONTA into the six-number key that is matched with the
        // account's n. It runs ahead of abre so that a failed conversion leaves no half-printed
        // report.
        for (const Parcela& p : listaAtivos)
            ativosPorNivel[niveisPlano(p.plano)] << &p;
        for (const Parcela& p : listaPagas)
            pagasPorNivel[niveisPlano(p.plano)] << &p;
        plano = vk::livrocaixa::planoDeContas(*caixa);
        // Accounts are printed by name, and equal names keep the order planoDeContas gave them.
        // ordemCodigo does not change this; it only orders the parcels within an account.
        std::stable_sort(plano.begin(), plano.end(), [](const auto& x, const auto& y) { return x.nome < y.nome; });
    } else {
        QVariantMap p;
        // selecaoContas returns the SQL and fills p with its parameters, so it has to run before
        // setParams.
        const QString sql = selecaoContas(o.codigo, o.nome, o.cidade, o.cadastro, o.ordemCodigo, p);
        vk::db::Query q(a.dtbAplicativoMrg, &a.ibtAplicativoMrg);
        q.setSql(sql);
        q.setParams(p);
        q.Open();
        auto v = [&](const char* c) { return q.FieldByName(QLatin1String(c)).value(); };
        while (!q.Eof()) {
            contas << Conta{v("COD_CAD").toInt(), v("NOME_CAD").toString().trimmed(), v("ORIG_CAD").toString().trimmed(),
                            v("FONE1_CAD").toString().trimmed(), v("FONE2_CAD").toString().trimmed()};
            q.Next();
        }
        q.Close();
        for (const Parcela& x : listaAtivos)
            ativosPorConta[x.codFor] << &x;
        for (const Parcela& x : listaPagas)
            pagasPorConta[x.codFor] << &x;
    }

    // Positional initialisation: the three empty braces are ativo, pago and somaAtivos, while
    // pendente keeps its default of true. Reordering the fields of Titulos changes what is set
    // here.
    Titulos t{o, Molde(r, nullptr, progresso), {}, {}, {}};
    t.m.largura = 135;
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const QStringList titulos{t.m.linhaTitulo({{1, QString::fromUtf8("Título"), E},
                                               {15, QString::fromUtf8("Emissão"), E},
                                               {27, QStringLiteral("NP"), E},
                                               {30, QStringLiteral("Vencimento"), E},
                                               {41, QStringLiteral("Pagamento"), E},
                                               {63, QStringLiteral("Valor"), D},
                                               {75, QStringLiteral("Saldo/pgto"), D},
                                               {80, QStringLiteral("Situacao"), E},
                                               {92, QString::fromUtf8("Obervações"), E},
                                               {133, QStringLiteral("Bol"), E}}),
                              QString(135, QLatin1Char('-'))};
    t.m.abre(135, QString::fromUtf8("Títulos de contas a pagar"), titulos, hoje);
    if (o.porPlano) {
        for (const auto& c : plano) {
            // The progress advances once per account, including those that print nothing.
            t.m.passo();
            const QString cab = QStringLiteral("Nome conta: ") + QString::number(c.codigo) + QLatin1Char(' ') + c.nome +
                                QStringLiteral(" - ") + c.ctb;
            // value() gives an empty list for an account without parcels, so both loops are
            // skipped and no key is added to the map. Active parcels come before paid ones.
            for (const Parcela* p : ativosPorNivel.value(c.n)) {
                t.cabecalho(cab, {}, {});
                t.linha(*p, false);
            }
            for (const Parcela* p : pagasPorNivel.value(c.n)) {
                t.cabecalho(cab, {}, {});
                t.linha(*p, true);
            }
            // A heading still pending means no line was printed, so there is no group to close.
            if (!t.pendente)
                t.fechaGrupo();
        }
    } else {
        for (const Conta& c : contas) {
            t.m.passo();
            const QString cab = QStringLiteral("Nome conta: ") + QString::number(c.cod) + QLatin1Char(' ') + c.nome;
            const QString fone = QStringLiteral("Telefone: ") + c.fone1 + QStringLiteral(" / ") + c.fone2;
            for (const Parcela* p : ativosPorConta.value(c.cod)) {
                t.cabecalho(cab, fone, c.orig);
                t.linha(*p, false);
            }
            for (const Parcela* p : pagasPorConta.value(c.cod)) {
                t.cabecalho(cab, fone, c.orig);
                t.linha(*p, true);
            }
            if (!t.pendente)
                t.fechaGrupo();
        }
    }
    // The closing sum covers active balances only and is left out when it is not above zero, as in
    // a report of paid parcels.
    if (t.somaAtivos > vk::Decimal()) {
        t.m.TestaEnd(1);
        t.m.ate(50, QStringLiteral("Soma final de titulos ativos: "));
        t.m.ate(75, valor(t.somaAtivos));
        t.m.imprime();
    }
    t.m.fecha();
}

} // namespace vk::pagar::relatorio
