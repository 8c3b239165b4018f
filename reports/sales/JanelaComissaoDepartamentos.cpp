/*
 * Prints sales commissions grouped by salesperson and provides the window that collects the
 * choices for it. The window turns its checked filters into one options object, renews both data
 * modules and hands a page mould to the print function. That function opens the report, lists the
 * salespeople, then reads each one's coupons, orders, invoices and returns through the same steps.
 * Every accepted document feeds the salesperson's sums, and those feed the grand total, where
 * returns are subtracted. Customer names and groups come from a second database, so they are
 * loaded into memory first and matched by customer code.
 */
#include "JanelaComissaoDepartamentos.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ValoresDigitados.h>
#include <reports/sales/rules/ConsultaVendedores.h>

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <registers/common/FigurasFrente.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

using vk::Decimal;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// A sale value and its commission added up together, kept once for sales and once for returns per
// salesperson, and once for the whole run.
struct Somas {
    Decimal valor, comissao;
};

// Prints one document on one line. The commission column is left out when item lines follow,
// because each item then shows its own in that same column 135.
void linhaDocumento(Molde& m, const DocumentoComissao& d, const QString& cliente, bool comComissao)
{
    m.TestaEnd(2);
    m.em(1, QString::number(d.numero));
    m.em(15, data(d.data));
    m.em(30, cliente);
    switch (d.tipo) {
    case TipoDocumento::Cupom:
        m.em(80, QStringLiteral("Cupom fiscal  ") + d.forma);
        break;
    case TipoDocumento::Nota:
        m.em(80, QStringLiteral("Nota fiscal  ") + d.forma);
        break;
    case TipoDocumento::Devolucao:
        // Marked once its items' commission is known.
        if (comComissao && d.comissao > Decimal())
            m.em(80, QString::fromUtf8("Devolução"));
        break;
    // Orders print nothing in the payment column; number, date, customer and value are still
    // printed.
    case TipoDocumento::Pedido:
        break;
    }
    m.ate(120, valor(d.valor));
    if (comComissao)
        m.ate(135, valor(d.comissao));
    m.imprime();
}

// Prints one item under its document, with value and commission at 120 and 135, the positions the
// document and total lines use, so the figures stay in the same columns.
void linhaItem(Molde& m, const ItemComissao& i)
{
    m.TestaEnd(1);
    m.ate(10, QString::number(i.produto));
    m.em(13, i.barras);
    // The name is padded or cut to exactly 39 characters, so a long one starting at 25 ends before
    // the quantity and unit columns.
    m.em(25, i.nome.leftJustified(39, QLatin1Char(' '), true));
    m.ate(85, curto(i.quantidade));
    m.em(90, i.unidade);
    m.ate(105, decimais(i.unitario, 3));
    m.ate(120, valor(i.total));
    m.ate(135, valor(i.comissao));
    m.imprime();
}

} // namespace

// Returns false only when the report can't be opened, and in that case nothing has been read from
// either database. Otherwise it prints through to the grand total, even if no salesperson had a
// document, and closes the mould. `principal` supplies salespeople and documents, `clientes` only
// customer names and groups.
bool imprimeComissaoDepartamentos(Molde& m, Base principal, Base clientes, const OpcoesComissaoDepart& o, const QDate& hoje)
{
    const bool totalizador = o.modelo == ModeloComissaoDepart::Totalizador;
    m.largura = 135;
    m.cabecalhoCurto = true;
    QStringList titulo;
    if (o.filtro.periodo)
        titulo << m.linhaTitulo({{104, o.textoPeriodo, E}});
    // The summary model has no document lines, so its title keeps just the two amount columns, at
    // the same positions as in the full title.
    if (totalizador)
        titulo += m.blocoTitulo({{115, QStringLiteral("Venda"), E}, {126, QString::fromUtf8("Comissão"), E}});
    else
        titulo += m.blocoTitulo({{1, QStringLiteral("Cupom"), E},
                                 {8, QStringLiteral("Caixa"), E},
                                 {15, QString::fromUtf8("Data emissão"), E},
                                 {30, QStringLiteral("Cliente"), E},
                                 {80, QStringLiteral("Forma pgto"), E},
                                 {115, QStringLiteral("Venda"), E},
                                 {126, QString::fromUtf8("Comissão"), E}});
    if (!m.abre(135, totalizador ? QString::fromUtf8("totalizador comissões") : QString::fromUtf8("Relatório de comissão de vendedores"), titulo,
                hoje))
        return false;

    // Read once for the run: the customers' names and, with a group, its customers.
    const QHash<int, QString> nomes = o.notas ? nomesClientes(clientes.db, clientes.tr) : QHash<int, QString>{};
    const QSet<int> grupo = o.grupo ? clientesDoGrupo(clientes.db, clientes.tr, *o.grupo) : QSet<int>{};
    // Without a group every document passes. With one, a document that has no customer code above
    // zero is dropped, as is one whose customer is outside the group; dropped documents enter
    // neither the listing nor the sums.
    auto passa = [&](const DocumentoComissao& d) { return !o.grupo || (d.cliente > 0 && grupo.contains(d.cliente)); };

    QVariantMap pv;
    QString sqlVendedores = QStringLiteral("select v.COD_VEN, v.NOM_VEN, v.COM_VEN from VENDEDORES v where (v.COD_VEN > 0)");
    // The chosen salesperson is bound as a parameter; the code above zero is required either way,
    // matching the list the window offers.
    if (o.vendedor) {
        sqlVendedores += QStringLiteral(" and (v.COD_VEN = :ven)");
        pv.insert(QStringLiteral("ven"), *o.vendedor);
    }
    sqlVendedores += o.porNome ? QStringLiteral(" order by v.NOM_VEN") : QStringLiteral(" order by v.COD_VEN");
    // Filled by position from the three selected columns, so the field order and the select list
    // must change together.
    struct Vend {
        int codigo;
        QString nome;
        Decimal taxa;
    };
    QList<Vend> vendedores;
    {
        // The block ends the query before the loop below starts its own reads for each salesperson
        // on the same transaction.
        vk::db::Query q(principal.db, sqlVendedores, pv, principal.tr);
        for (q.Open(); !q.Eof(); q.Next())
            vendedores.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsDecimal()});
    }

    Somas geral;
    for (const Vend& v : vendedores) {
        // The rates by product are loaded once per salesperson and passed, along with the general
        // rate `v.taxa`, to every document read below.
        const QHash<int, Decimal> taxas = taxasVendedorProduto(principal.db, principal.tr, v.codigo);
        bool pendente = true;
        // Prints the salesperson's heading at the first accepted document and does nothing on
        // later calls. While `pendente` stays true the salesperson has had no document, and the
        // code below relies on that to leave them off the report.
        auto cabecalho = [&] {
            if (!pendente)
                return;
            pendente = false;
            m.TestaEnd(3);
            const QString texto = QStringLiteral("Vendedor: ") + QString::number(v.codigo) + QStringLiteral(" - ") + v.nome;
            m.em(5, texto);
            if (totalizador)
                return; // shares its line with the salesperson's totals
            m.imprime();
            // The underline is two characters longer than the heading: "Vendedor: 7 - ANA" has 17,
            // so 19 dashes are printed.
            m.em(5, QString(int(texto.size()) + 2, QLatin1Char('-')));
            m.imprime();
        };
        // The documents of a kind into their sums.
        auto processa = [&](TipoDocumento tipo, Somas& s) {
            // The filter runs before the heading, so a salesperson whose documents are all dropped
            // gets no heading. The sums grow in all three models, including the summary, which
            // prints no document line.
            for (const DocumentoComissao& d : documentosComissao(principal.db, principal.tr, tipo, v.codigo, v.taxa, taxas, o.filtro)) {
                if (!passa(d))
                    continue;
                cabecalho();
                m.passo();
                // Invoices take the customer's name from the map loaded at the start; the other
                // kinds carry the name in the document itself.
                const QString cliente = tipo == TipoDocumento::Nota ? nomes.value(d.cliente) : d.nomeCliente;
                if (o.modelo == ModeloComissaoDepart::ComItens) {
                    linhaDocumento(m, d, cliente, false);
                    for (const ItemComissao& i : d.itens)
                        linhaItem(m, i);
                } else if (o.modelo == ModeloComissaoDepart::Relatorio) {
                    linhaDocumento(m, d, cliente, true);
                }
                s.valor += d.valor;
                s.comissao += d.comissao;
            }
        };
        Somas vendas, devolucoes;
        if (o.cupons)
            processa(TipoDocumento::Cupom, vendas);
        // One pass covers both kinds of order; the two flags travel inside the filter, so running
        // it once per flag would count documents twice.
        if (o.filtro.pedidosFaturados || o.filtro.condicionaisAbertos)
            processa(TipoDocumento::Pedido, vendas);
        if (o.notas)
            processa(TipoDocumento::Nota, vendas);
        // Must be taken before the returns are read, since a return can also print the heading and
        // clear `pendente`. A salesperson with returns only therefore gets no sales total line.
        const bool teveVendas = !pendente;
        if (teveVendas && !totalizador) {
            m.TestaEnd(2);
            m.ate(100, QString::fromUtf8("Total comissão vendedor:"));
            m.ate(120, valor(vendas.valor));
            m.ate(135, valor(vendas.comissao));
            m.imprime();
            if (o.devolucoes)
                m.branco();
            else
                m.regua();
        }
        if (o.devolucoes)
            processa(TipoDocumento::Devolucao, devolucoes);
        // Returns are held as positive amounts and subtracted here: sales of 1000.00 with
        // commission 50.00 and returns of 200.00 with 10.00 add 800.00 and 40.00 to the grand
        // total.
        geral.valor += vendas.valor - devolucoes.valor;
        geral.comissao += vendas.comissao - devolucoes.comissao;
        // No document was accepted, so both sums are still zero and the addition above changed
        // nothing; the salesperson is skipped without a line.
        if (pendente)
            continue;
        // The heading text is still waiting on the current line, so the net totals complete it and
        // a single `imprime` sends out both.
        if (totalizador) {
            m.TestaEnd(2);
            m.ate(120, valor(vendas.valor - devolucoes.valor));
            m.ate(135, valor(vendas.comissao - devolucoes.comissao));
            m.imprime();
        } else if (o.devolucoes && devolucoes.valor > Decimal()) {
            // Needs returns with a value above zero. It prints the returns' own total, then the
            // net after subtracting them, and rules off the salesperson.
            m.TestaEnd(2);
            m.ate(100, QString::fromUtf8("Total devoluções:"));
            m.ate(120, valor(devolucoes.valor));
            m.ate(135, valor(devolucoes.comissao));
            m.imprime();
            m.ate(100, QString::fromUtf8("Total Final comissão do vendedor:"));
            m.ate(120, valor(vendas.valor - devolucoes.valor));
            m.ate(135, valor(vendas.comissao - devolucoes.comissao));
            m.imprime();
            m.regua();
        }
    }
    m.TestaEnd(2);
    if (totalizador)
        m.regua();
    m.ate(100, QString::fromUtf8("Total final das comissões:"));
    m.ate(120, valor(geral.valor));
    m.ate(135, valor(geral.comissao));
    m.imprime();
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas

// Builds the controls only; the salesperson and group lists start empty and are filled in
// `padroes`. Each filter's fields are created before its check box, because `filtro` receives
// them.
TMrgComissaoDepart::TMrgComissaoDepart(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgComissaoDepart"), QString::fromUtf8("Comissão por departamentos"), false, parent,
                      Vestido::Classico),
      m_aplicativo(aplicativo),
      m_receber(receber)
{
    btnSair->setIcon(vk::produto::figuraFrente(QStringLiteral("sair.gif")));
    btnImprimir->setIcon(vk::produto::figuraFrente(QStringLiteral("print.gif")));
    auto* h = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    rdCodigo = opcao(this, "rdCodigo", QString::fromUtf8("Código do vendedor"));
    rdNome = opcao(this, "rdNome", QStringLiteral("Nome do vendedor"));
    esquerda->addWidget(grupo(this, QStringLiteral("Ordem de listagem"), {rdCodigo, rdNome}));
    rdRelatorio = opcao(this, "rdRelatorio", QString::fromUtf8("Relatório"));
    rdCom_Indv = opcao(this, "rdCom_Indv", QStringLiteral("Relatorio com itens"));
    rdTotalizador = opcao(this, "rdTotalizador", QStringLiteral("Totalizador"));
    esquerda->addWidget(grupo(this, QString::fromUtf8("Modelo de impressão"), {rdRelatorio, rdCom_Indv, rdTotalizador}));
    chkDevol = new QCheckBox(QString::fromUtf8("Imprimir Devoluções"), this);
    chkDevol->setObjectName(QStringLiteral("chkDevol"));
    esquerda->addWidget(chkDevol);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* g = new QGridLayout(sel);
    int l = 0;
    // Places a label and its fields on one grid row, then moves `l` on. The increment sits in the
    // second call so that both land on the same row.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(sel, campos), l++, 1);
    };
    edtVendedor = lista(sel, "edtVendedor", {});
    chkVendedor = filtro(sel, "chkVendedor", QStringLiteral("Vendedor"), {edtVendedor});
    linha(chkVendedor, {edtVendedor});
    edtGrupos = lista(sel, "edtGrupos", {});
    chkGrupos = filtro(sel, "chkGrupos", QStringLiteral("Grupo de clientes"), {edtGrupos});
    linha(chkGrupos, {edtGrupos});
    edtData1 = edita(sel, "edtData1", 100, 10);
    edtData2 = edita(sel, "edtData2", 100, 10);
    chkData = filtro(sel, "chkData", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    linha(chkData, {edtData1, new QLabel(QStringLiteral("A"), sel), edtData2});
    // The third, blank entry stands for no restriction: `leOpcoes` sets a sale type for the first
    // two rows only.
    edtTipo = listaFixa(sel, "edtTipo", {QStringLiteral("A Vista"), QStringLiteral("A Prazo"), QString()}, 120);
    chkTipo = filtro(sel, "chkTipo", QStringLiteral("Tipo de venda"), {edtTipo});
    linha(chkTipo, {edtTipo});
    edtCx = edita(sel, "edtCx", 60, 4);
    edtCx->setText(QStringLiteral("0"));
    chkCx = filtro(sel, "chkCx", QString::fromUtf8("Número do caixa"), {edtCx});
    linha(chkCx, {edtCx});
    auto caixa = [sel](const char* nome, const char* legenda) {
        auto* k = new QCheckBox(QString::fromUtf8(legenda), sel);
        k->setObjectName(QLatin1String(nome));
        // All four document kinds start checked, so an untouched window reports every kind of
        // sale; returns have their own box, created without a check.
        k->setChecked(true);
        return k;
    };
    chkPC = caixa("chkPC", "Processa cupom");
    chkPN = caixa("chkPN", "Processa nota fiscal");
    chkPc_Fat = caixa("chkPc_Fat", "Processa pedido / condicional faturados");
    chkPc_N_Fat = caixa("chkPc_N_Fat", "Processa condicional não faturados");
    for (QCheckBox* k : {chkPC, chkPN, chkPc_Fat, chkPc_N_Fat})
        g->addWidget(k, l++, 1);
    g->setRowStretch(l, 1);
    h->addWidget(sel, 1);
    corpo->addLayout(h, 1);
    resize(900, 560);
}

// Fills the two lists with code and name; `leOpcoes` later reads the code back as the entry's
// data. The receivables database may not be connected yet, so it is opened before the group query.
void TMrgComissaoDepart::padroes()
{
    recarrega(edtVendedor, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0 order by NOM_VEN")));
    if (!m_receber.dtbReceber.connected())
        m_receber.dtmConectBanco(true);
    recarrega(edtGrupos, itens(m_receber.dtbReceber, QStringLiteral("select CONTROL, CATEGORIA from CATCLIENTES order by CATEGORIA")));
}

// Reads the window into options, or warns and returns nothing at the first filter that can't be
// used. A filter counts only while its box is checked; what is left in the fields of an unchecked
// one is ignored.
std::optional<OpcoesComissaoDepart> TMrgComissaoDepart::leOpcoes()
{
    OpcoesComissaoDepart o;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesComissaoDepart> {
        avisa(texto);
        return std::nullopt;
    };
    if (chkVendedor->isChecked()) {
        if (edtVendedor->currentIndex() < 0)
            return recusa(msgFiltro(chkVendedor->text(), "escolha o vendedor."));
        o.vendedor = edtVendedor->currentData().toInt();
    }
    if (chkGrupos->isChecked()) {
        if (edtGrupos->currentIndex() < 0)
            return recusa(msgFiltro(chkGrupos->text(), "escolha o grupo."));
        o.grupo = edtGrupos->currentData().toInt();
    }
    if (chkData->isChecked()) {
        const auto d1 = dataDigitada(edtData1->text());
        const auto d2 = dataDigitada(edtData2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkData->text(), "informe datas válidas no formato dd/mm/aaaa."));
        o.filtro.periodo = std::pair{*d1, *d2};
        // The title repeats the dates as typed, apart from outer spaces, while the filter uses the
        // parsed ones.
        o.textoPeriodo = QStringLiteral("Periodo: ") + edtData1->text().trimmed() + QStringLiteral(" a ") + edtData2->text().trimmed();
    }
    if (chkTipo->isChecked()) {
        const int e = edtTipo->currentRow();
        if (e == 0)
            o.filtro.tipo = TipoVenda::Vista;
        else if (e == 1)
            o.filtro.tipo = TipoVenda::Prazo;
    }
    if (chkCx->isChecked()) {
        o.filtro.caixa = inteiroDigitado(edtCx->text());
        if (!o.filtro.caixa)
            return recusa(msgFiltro(chkCx->text(), "informe o caixa em número inteiro."));
    }
    o.porNome = rdNome->isChecked();
    // With neither of the other two buttons checked, the plain report is used.
    o.modelo = rdCom_Indv->isChecked() ? ModeloComissaoDepart::ComItens
               : rdTotalizador->isChecked() ? ModeloComissaoDepart::Totalizador
                                            : ModeloComissaoDepart::Relatorio;
    o.devolucoes = chkDevol->isChecked();
    o.cupons = chkPC->isChecked();
    o.notas = chkPN->isChecked();
    o.filtro.pedidosFaturados = chkPc_Fat->isChecked();
    o.filtro.condicionaisAbertos = chkPc_N_Fat->isChecked();
    return o;
}

// Options are read first, so a refused filter ends the run before either data module is touched.
// Both modules are renewed before printing, which reads through their `Mrg` databases and
// transactions.
void TMrgComissaoDepart::executa(bool)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    novoRetrato(m_aplicativo);
    novoRetrato(m_receber);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeComissaoDepartamentos(m, Base{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg},
                                 Base{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg}, *o);
}
