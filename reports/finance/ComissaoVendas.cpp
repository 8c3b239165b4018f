#include "ComissaoVendas.h"
#include "PecasJanela.h"
#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ValoresDigitados.h>
#include <reports/sales/rules/Comissao.h>
#include <reports/sales/rules/ConsultaVendedores.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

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
using namespace vk::relatorios::comissao;

namespace vk::relatorios::comissao {

namespace {

using receber::D;
using receber::E;

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The share of a document's value its commission is, "#0.00 %"; none for a value of 0.
QString porcento(const Decimal& comissao, const Decimal& total)
{
    if (total.isZero())
        return {};
    return receber::semMilhar(DivisaoSegura(comissao * Decimal(100), total, 2)) + QStringLiteral(" %");
}

struct Somas {
    Decimal vendas, creditos, comissao;
};

// One item of a document as the per-item models list it.
struct ItemLinha {
    int produto = 0;
    Decimal quantidade, unitario, subtotal, taxa, comissao;
};

class Impressao {
public:
    Impressao(Molde& m, Leitura principal, const OpcoesComissaoVendas& o, const QHash<int, QString>& nomes)
        : m(m), b(principal), o(o), nomes(nomes)
    {
    }

    void roda(const QDate& hoje)
    {
        const bool porItem = o.modelo == ModeloComissao::Regras || o.modelo == ModeloComissao::ValorVenda;
        const bool totalizador = o.modelo == ModeloComissao::Totalizador;
        m.largura = 135;
        m.cabecalhoCurto = true;
        QStringList titulo;
        if (!o.textoPeriodo.isEmpty())
            titulo << m.linhaTitulo({{104, o.textoPeriodo, E}});
        if (porItem) {
            titulo << m.linhaTitulo({{1, u("Cupom/Nota"), E},
                                     {15, u("Data emissão"), E},
                                     {30, u("Cliente"), E},
                                     {80, u("Forma pgto"), E},
                                     {115, u("Venda"), E},
                                     {126, u("comissão"), E}});
            if (o.produtos)
                titulo << m.linhaTitulo({{15, u("Produto"), E},
                                         {65, u("Quantidade"), D},
                                         {80, u("Unitário"), D},
                                         {95, u("Subtotal"), D},
                                         {115, u("Porcento"), D},
                                         {130, u("Comissão item"), D}});
            titulo << QString(135, QLatin1Char('-'));
        } else if (totalizador) {
            titulo += m.blocoTitulo({{115, u("Venda"), E}, {126, u("Comissão"), E}});
        } else {
            titulo += m.blocoTitulo({{1, u("Cupom"), E},
                                     {8, u("Caixa"), E},
                                     {15, u("Data emissão"), E},
                                     {30, u("Cliente"), E},
                                     {80, u("Forma pgto"), E},
                                     {115, u("Venda"), E},
                                     {126, u("Comissão"), E}});
        }
        const QString nome = totalizador ? u("Totalizador comissões") : u("Relatório de comissão de vendedores");
        if (!m.abre(135, nome, titulo, hoje))
            return;
        if (porItem)
            taxas = taxasComissao(b);
        Somas geral;
        for (const VendedorComissao& v : vendedoresComissao(b, o.filtro)) {
            vendedor = v;
            pendente = true;
            const Somas s = porItem ? vendedorPorItem() : vendedorDocumentos();
            geral.vendas += s.vendas;
            geral.creditos += s.creditos;
            geral.comissao += s.comissao;
        }
        m.TestaEnd(2);
        if (totalizador)
            m.regua();
        m.ate(100, u("Total final das comissões:"));
        figuras(geral, !porItem);
        m.imprime();
        m.fecha();
    }

private:
    Molde& m;
    Leitura b;
    const OpcoesComissaoVendas& o;
    const QHash<int, QString>& nomes;
    TaxasComissao taxas;
    VendedorComissao vendedor;
    bool pendente = true;

    // Sales and commission on the right, the sales at 110 and the credits at 122 with the
    // credits option (the per-item models collect none).
    void figuras(const Somas& s, bool comCreditos)
    {
        if (o.creditos) {
            m.ate(110, valor(s.vendas));
            m.ate(122, valor(comCreditos ? s.creditos : Decimal()));
        } else {
            m.ate(120, valor(s.vendas));
        }
        m.ate(134, valor(s.comissao));
    }

    void cabecalho()
    {
        if (!pendente)
            return;
        pendente = false;
        m.TestaEnd(3);
        const QString texto = u("Vendedor: ") + QString::number(vendedor.codigo) + u(" - ") + vendedor.nome;
        m.em(5, texto);
        // "Totalizador": the salesperson's figures share the heading's line.
        if (o.modelo == ModeloComissao::Totalizador)
            return;
        m.imprime();
        m.em(5, QString(int(texto.size()) + 2, QLatin1Char('-')));
        m.imprime();
    }

    void linhaNota(const DocVenda& d, const Decimal& comissao)
    {
        m.TestaEnd(1);
        m.em(1, QString::number(d.numero >= 1 ? d.numero : d.nroVen));
        m.em(8, u("Nota"));
        m.em(15, data(d.data));
        m.em(30, nomes.value(d.cliente));
        m.em(80, d.forma);
        m.ate(105, porcento(comissao, d.total));
        m.ate(120, valor(d.total));
        m.ate(134, valor(comissao));
        m.imprime();
    }

    Somas vendedorDocumentos()
    {
        const bool relatorio = o.modelo == ModeloComissao::Relatorio;
        Somas s;
        if (o.cupons)
            for (const DocVenda& d : cuponsVendedor(b, vendedor.codigo, o.filtro, false)) {
                m.passo();
                cabecalho();
                const Decimal base = o.creditos ? d.total - d.creditos : d.total;
                const Decimal c = vendas::comissao(vendedor.taxa, base);
                if (relatorio) {
                    m.TestaEnd(1);
                    m.em(1, QString::number(d.numero));
                    m.em(8, QString::number(d.caixa));
                    m.em(15, data(d.data));
                    m.em(30, nomes.value(d.cliente));
                    m.em(o.creditos ? 70 : 80, d.forma);
                    m.ate(o.creditos ? 110 : 120, valor(d.total));
                    if (o.creditos)
                        m.ate(122, valor(d.creditos));
                    m.ate(134, valor(c));
                    m.imprime();
                }
                s.creditos += d.creditos;
                s.vendas += d.total;
                s.comissao += c;
            }
        if (o.notas)
            for (const DocVenda& d : notasVendedor(b, vendedor.codigo, o.filtro, false)) {
                m.passo();
                cabecalho();
                const Decimal c = comissaoNota(d, vendedor.taxa);
                if (relatorio)
                    linhaNota(d, c);
                s.vendas += d.total;
                s.comissao += c;
            }
        if (o.devolucoes)
            for (const DocVenda& d : devolucoesVendedor(b, vendedor.codigo, o.filtro)) {
                m.passo();
                cabecalho();
                const Decimal c = vendas::comissao(vendedor.taxa, d.total);
                if (relatorio) {
                    m.TestaEnd(1);
                    m.em(1, QString::number(d.numero));
                    m.em(15, data(d.data));
                    m.em(30, d.nomeCliente);
                    m.em(80, u("Devolucao"));
                    m.ate(120, u("- ") + valor(d.total));
                    m.ate(134, u("- ") + valor(c));
                    m.imprime();
                }
                s.vendas -= d.total;
                s.comissao -= c;
            }
        if (!pendente) {
            m.TestaEnd(2);
            if (relatorio)
                m.ate(100, u("Total comissão vendedor:"));
            figuras(s, true);
            m.imprime();
            if (relatorio)
                m.regua();
        }
        return s;
    }

    // The items of a document rated, their commissions summed into the document's.
    template <class Taxa>
    QList<ItemLinha> rateia(const DocVenda& d, Taxa taxa, Decimal& comissao)
    {
        QList<ItemLinha> r;
        comissao = Decimal();
        for (const ItemVendido& i : d.itens) {
            ItemLinha l{i.produto, i.quantidade, i.unitario, i.subtotal, taxa(i), {}};
            l.comissao = vendas::comissao(l.taxa, i.subtotal);
            comissao += l.comissao;
            r.append(l);
        }
        return r;
    }

    void itens(const QList<ItemLinha>& l)
    {
        if (!o.produtos)
            return;
        for (const ItemLinha& i : l) {
            m.TestaEnd(1);
            m.em(15, QString::number(i.produto) + u(" - ") + taxas.nomeProduto(i.produto));
            m.ate(65, curto(i.quantidade)); // in the user's separators, 1,25
            m.ate(80, receber::semMilhar(i.unitario));
            m.ate(95, receber::semMilhar(i.subtotal));
            m.ate(115, receber::semMilhar(i.taxa) + u(" %"));
            m.ate(125, receber::semMilhar(i.comissao));
            m.imprime();
        }
        m.branco();
    }

    void linhaDocumento(const DocVenda& d, const QString& tipo, const QString& forma, const Decimal& comissao)
    {
        m.TestaEnd(1);
        m.em(1, QString::number(d.numero));
        m.em(8, tipo);
        m.em(15, data(d.data));
        m.em(30, nomes.value(d.cliente));
        m.em(80, forma);
        m.ate(105, porcento(comissao, d.total));
        m.ate(120, receber::semMilhar(d.total));
        m.ate(134, receber::semMilhar(comissao));
        m.imprime();
    }

    Somas vendedorPorItem()
    {
        const bool regras = o.modelo == ModeloComissao::Regras;
        const int ven = vendedor.codigo;
        auto porRegra = [&](const DocVenda& d) {
            return [&, cliente = d.cliente](const ItemVendido& i) { return taxas.taxaRegra(i.produto, cliente, ven, vendedor.taxa); };
        };
        auto porTabela = [&](const ItemVendido& i) { return taxas.taxaTabela(i.produto, i.tabela); };
        Somas s;
        // A coupon or package: its items rated, its line and its items.
        auto documento = [&](const DocVenda& d, const QString& tipo, const QString& forma) {
            m.passo();
            cabecalho();
            Decimal c;
            const QList<ItemLinha> l = regras ? rateia(d, porRegra(d), c) : rateia(d, porTabela, c);
            for (const ItemLinha& i : l)
                s.vendas += i.subtotal;
            s.comissao += c;
            linhaDocumento(d, tipo, forma, c);
            itens(l);
        };
        if (o.cupons)
            for (const DocVenda& d : cuponsVendedor(b, ven, o.filtro, true))
                documento(d, regras ? u("Cupom") : QString(), d.forma);
        FiltroComissaoVendas fp = o.filtro;
        // The sale-value model lists invoiced orders only.
        if (!regras)
            fp.condicionais = false;
        if (fp.pedidosFaturados || fp.condicionais)
            for (const DocVenda& d : pacotesVendedor(b, ven, fp, false)) {
                const bool faturado = !regras || d.tipVen == QLatin1String("F");
                documento(d, regras ? (faturado ? u("P.F.") : u("P.N.F")) : QString(), faturado ? u("Ped.Faturado") : u("Ped.N.Faturado"));
            }
        if (o.notas)
            for (const DocVenda& d : notasVendedor(b, ven, o.filtro, true)) {
                m.passo();
                cabecalho();
                Decimal c;
                // An invoice item without a rule takes the invoice's own rate.
                auto taxaNota = [&](const ItemVendido& i) {
                    const Decimal t = taxas.taxaRegra(i.produto, d.cliente, ven, vendedor.taxa);
                    return t.isZero() ? d.percCom : t;
                };
                const QList<ItemLinha> l = regras ? rateia(d, taxaNota, c) : rateia(d, porTabela, c);
                linhaNota(d, c);
                itens(l);
                s.vendas += d.total;
                s.comissao += c;
            }
        if (!pendente) {
            m.TestaEnd(2);
            m.ate(100, u("Total comissão vendas vendedor:"));
            m.ate(120, valor(s.vendas));
            m.ate(134, valor(s.comissao));
            m.imprime();
            if (regras && o.devolucoes)
                m.branco();
            else
                m.regua();
        }
        if (!regras || !o.devolucoes)
            return s;
        Somas dev;
        for (const DocVenda& d : pacotesVendedor(b, ven, o.filtro, true)) {
            m.passo();
            cabecalho();
            Decimal c;
            const QList<ItemLinha> l = rateia(d, porRegra(d), c);
            for (const ItemLinha& i : l)
                dev.vendas += i.subtotal;
            dev.comissao += c;
            m.TestaEnd(1);
            m.em(1, QString::number(d.numero));
            m.em(15, data(d.data));
            m.em(30, nomes.value(d.cliente));
            m.em(80, u("Devolução"));
            m.ate(120, valor(d.total));
            m.ate(134, valor(c));
            m.imprime();
            itens(l);
        }
        if (!pendente && dev.vendas > Decimal()) {
            m.TestaEnd(6);
            m.branco();
            m.ate(100, u("Total Devoluções:"));
            m.ate(120, valor(dev.vendas));
            m.ate(134, valor(dev.comissao));
            m.imprime();
            m.ate(100, u("Total Final comissão do vendedor:"));
            m.ate(120, valor(s.vendas - dev.vendas));
            m.ate(134, valor(s.comissao - dev.comissao));
            m.imprime();
            m.regua();
        }
        return {s.vendas - dev.vendas, {}, s.comissao - dev.comissao};
    }
};

} // namespace

void imprimeComissaoVendas(Molde& m, Leitura principal, Leitura receber, const OpcoesComissaoVendas& o, const QDate& hoje)
{
    const QHash<int, QString> nomes = vendas::nomesClientes(receber.db, receber.tr);
    Impressao(m, principal, o, nomes).roda(hoje);
}

} // namespace vk::relatorios::comissao

TmrgComissao_V2::TmrgComissao_V2(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgComissao_V2"), QString::fromUtf8("Comissão de vendas"), false, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de comissão de vendas")),
      m_aplicativo(aplicativo),
      m_receber(receber)
{
    btnImprimir->setToolTip(QString::fromUtf8("Imprimir Relatório"));
    QWidget* area = corpo->parentWidget();
    auto* h = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    rdCodigo = opcao(area, "rdCodigo", QString::fromUtf8("Código do vendedor"));
    rdNome = opcao(area, "rdNome", QStringLiteral("Nome do vendedor"));
    esquerda->addWidget(grupo(area, QStringLiteral("Ordem de listagem"), {rdCodigo, rdNome}));
    rdRelatorio = opcao(area, "rdRelatorio", QString::fromUtf8("Relatório"));
    rdTotalizador = opcao(area, "rdTotalizador", QStringLiteral("Totalizador"));
    rdCom_Indv = opcao(area, "rdCom_Indv", QStringLiteral("Comissão p/produtos p/clientes p/vendedores"));
    rdCom_Indv->setText(QString::fromUtf8("Comissão p/produtos p/clientes p/vendedores"));
    rdCom_Indv->setToolTip(QString::fromUtf8("Regras de % \n1º % do produto relacionado com o vendedor \n2º % do Produto \n3º % do vendedor "));
    rdComissaoVV = opcao(area, "rdComissaoVV", QString::fromUtf8("Comissão p/ valor de venda do produto p/tabela de preços"));
    rdComissaoVV->setToolTip(QString::fromUtf8("% de comissão informado conforme valor utilizado na venda:"));
    auto caixa = [](QWidget* pai, const char* nome, const char* legenda, bool marcada) {
        auto* k = new QCheckBox(QString::fromUtf8(legenda), pai);
        k->setObjectName(QLatin1String(nome));
        k->setChecked(marcada);
        return k;
    };
    QGroupBox* modelos = grupo(area, QString::fromUtf8("Modelo de impressão"), {rdRelatorio, rdTotalizador, rdCom_Indv, rdComissaoVV});
    auto* vm = qobject_cast<QVBoxLayout*>(modelos->layout());
    rdCreditos = caixa(modelos, "rdCreditos", "Descontar créditos/frete da comissão", false);
    chkDevol = caixa(modelos, "chkDevol", "Imprimir Devoluções", false);
    chkProd = caixa(modelos, "chkProd", "Imprimir Produtos", true);
    // Top to bottom: the whole-document models, their options, the per-item models and theirs.
    if (vm) {
        vm->insertWidget(2, rdCreditos);
        vm->insertWidget(3, chkDevol);
        vm->addWidget(chkProd);
    }
    esquerda->addWidget(modelos);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    auto* g = new QGridLayout(sel);
    vk::relatorios::receber::Grade grade{g, sel};
    edtCodVen1 = edita(sel, "edtCodVen1", 80, 9);
    edtCodVen2 = edita(sel, "edtCodVen2", 80, 9);
    chkCodigo = filtro(sel, "chkCodigo", QString::fromUtf8("Código"), {edtCodVen1, edtCodVen2});
    grade.linha(chkCodigo, {edtCodVen2, new QLabel(QStringLiteral("A"), sel), edtCodVen1});
    edtTipo = new QListWidget(sel);
    edtTipo->setObjectName(QStringLiteral("edtTipo"));
    edtTipo->addItems({QStringLiteral("A Vista"), QStringLiteral("A Prazo"), QString()});
    edtTipo->setFixedSize(120, 60);
    chkTipo = filtro(sel, "chkTipo", QStringLiteral("Tipo de venda"), {edtTipo});
    grade.linha(chkTipo, {edtTipo});
    edtForma = new QComboBox(sel);
    edtForma->setObjectName(QStringLiteral("edtForma"));
    edtForma->setEditable(true);
    edtForma->addItems({QStringLiteral("Dinheiro"), QStringLiteral("Cheque"), QStringLiteral("Cheque Pre"), QStringLiteral("Venda a Prazo"),
                        QStringLiteral("Ticket"), QStringLiteral("Cartao"), QStringLiteral("Cartao Credito"), QStringLiteral("Cartao Debito")});
    QString outros = QStringLiteral("Outros");
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso())
        f->Nome_forma_Cx_outros(outros);
    edtForma->addItem(outros);
    edtForma->setCurrentIndex(0);
    edtForma->setFixedWidth(180);
    chkforma = filtro(sel, "chkforma", QStringLiteral("Forma de pagamento"), {edtForma});
    grade.linha(chkforma, {edtForma});
    edtVendedor = lista(sel, "edtVendedor", {});
    btnVendedor2 = botaoBusca(sel, "btnVendedor2", QStringLiteral("Localizar vendedor"), QStringLiteral("Vendedor"), [this](int codigo) {
        const int i = edtVendedor->findData(codigo);
        if (i >= 0)
            edtVendedor->setCurrentIndex(i);
    });
    chkVendedor = filtro(sel, "chkVendedor", QStringLiteral("Vendedor"), {edtVendedor, btnVendedor2});
    grade.linha(chkVendedor, {edtVendedor, btnVendedor2});
    edtData1 = edita(sel, "edtData1", 100, 10);
    edtData2 = edita(sel, "edtData2", 100, 10);
    chkData = filtro(sel, "chkData", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    grade.linha(chkData, {edtData1, new QLabel(QStringLiteral("A"), sel), edtData2});
    edtCx = edita(sel, "edtCx", 60, 9);
    edtCx->setText(QStringLiteral("0"));
    chkCx = filtro(sel, "chkCx", QString::fromUtf8("Número do caixa"), {edtCx});
    grade.linha(chkCx, {edtCx});
    chkPC = caixa(sel, "chkPC", "Processa cupom", true);
    chkPN = caixa(sel, "chkPN", "Processa nota fiscal", true);
    chkPc_Fat = caixa(sel, "chkPc_Fat", "Processa pedido / condicional faturados", true);
    chkPc_N_Fat = caixa(sel, "chkPc_N_Fat", "Processa condicional não faturados", true);
    for (QCheckBox* k : {chkPC, chkPN, chkPc_Fat, chkPc_N_Fat})
        g->addWidget(k, grade.l++, 1);
    g->setRowStretch(grade.l, 1);
    h->addWidget(sel, 1);
    corpo->addLayout(h, 1);

    ConfigGeralStore* c = m_ctx.config;
    rdComissaoVV->setVisible(c && TextoParaBooleano(c->Busca_Valor_Referencia(QStringLiteral("chkBotaoComis"))));
    for (QRadioButton* r : {rdRelatorio, rdTotalizador, rdCom_Indv, rdComissaoVV})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                mostraOpcoes();
        });
    mostraOpcoes();
    resize(1000, 600);
}

void TmrgComissao_V2::mostraOpcoes()
{
    const bool porItem = rdCom_Indv->isChecked() || rdComissaoVV->isChecked();
    chkPc_Fat->setVisible(porItem);
    chkPc_N_Fat->setVisible(porItem);
    chkProd->setVisible(porItem);
    chkPC->setVisible(true);
    chkPN->setVisible(true);
    // The sale-value model never lists goods on approval.
    chkPc_N_Fat->setEnabled(!rdComissaoVV->isChecked());
}

void TmrgComissao_V2::padroes()
{
    recarrega(edtVendedor, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0 order by NOM_VEN")));
}

std::optional<OpcoesComissaoVendas> TmrgComissao_V2::leOpcoes()
{
    using namespace vk::relatorios::receber;
    OpcoesComissaoVendas o;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesComissaoVendas> {
        avisa(texto);
        return std::nullopt;
    };
    if (chkCodigo->isChecked()) {
        const auto v1 = inteiroDigitado(edtCodVen1->text());
        const auto v2 = inteiroDigitado(edtCodVen2->text());
        if (!v1 || !v2)
            return recusa(msgInteiro(chkCodigo->text()));
        o.filtro.faixa = std::pair{*v1, *v2};
    }
    if (chkTipo->isChecked()) {
        const int e = edtTipo->currentRow();
        if (e == 0)
            o.filtro.tipo = TipoVenda::Vista;
        else if (e == 1)
            o.filtro.tipo = TipoVenda::Prazo;
    }
    if (chkforma->isChecked())
        o.filtro.forma = edtForma->currentText();
    if (chkVendedor->isChecked()) {
        if (edtVendedor->currentIndex() < 0)
            return recusa(chkVendedor->text() + QString::fromUtf8(": escolha o vendedor."));
        o.filtro.vendedor = edtVendedor->currentData().toInt();
    }
    if (chkData->isChecked()) {
        const auto d1 = dataDigitada(edtData1->text());
        const auto d2 = dataDigitada(edtData2->text());
        if (!d1 || !d2)
            return recusa(msgData(chkData->text()));
        o.filtro.periodo = std::pair{*d1, *d2};
        o.textoPeriodo = QStringLiteral("Periodo: ") + edtData1->text().trimmed() + QStringLiteral(" a ") + edtData2->text().trimmed();
    }
    if (chkCx->isChecked()) {
        o.filtro.caixa = inteiroDigitado(edtCx->text());
        if (!o.filtro.caixa)
            return recusa(msgInteiro(chkCx->text()));
    }
    o.filtro.porNome = rdNome->isChecked();
    o.modelo = rdTotalizador->isChecked() ? ModeloComissao::Totalizador
               : rdCom_Indv->isChecked()  ? ModeloComissao::Regras
               : rdComissaoVV->isChecked() ? ModeloComissao::ValorVenda
                                           : ModeloComissao::Relatorio;
    o.creditos = rdCreditos->isChecked();
    o.devolucoes = chkDevol->isChecked();
    o.produtos = chkProd->isChecked();
    o.cupons = chkPC->isChecked();
    o.notas = chkPN->isChecked();
    const bool porItem = o.modelo == ModeloComissao::Regras || o.modelo == ModeloComissao::ValorVenda;
    o.filtro.pedidosFaturados = porItem && chkPc_Fat->isChecked();
    o.filtro.condicionais = o.modelo == ModeloComissao::Regras && chkPc_N_Fat->isChecked();
    return o;
}

void TmrgComissao_V2::executa(bool)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    // The snapshot the menu item took when it opened the window: no reconnection per run.
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeComissaoVendas(m, Leitura{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg},
                          Leitura{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg}, *o);
}
