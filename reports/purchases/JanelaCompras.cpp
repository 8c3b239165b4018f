/*
 * Builds the purchases report window and turns what is entered in it into a printed report or a
 * sheet. Three tabs, for notes, products and suppliers, hold the order, the model and the filters
 * of their reports. A run goes through executa, which takes the current tab, has its reader
 * (leNotas, leProdutos or leFornecedores) turn the fields into a filter record, and passes that
 * record with a Molde to the matching print function. A reader that meets a bad field warns the
 * user and returns nothing, and the run ends there. The look-up lists are created empty, so
 * padroes has to fill them before anything can be chosen.
 */
#include "JanelaCompras.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/MemTable.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::compras;

namespace {

// Literals with accents are UTF-8 in the source and must be decoded as such, or "Não" would show
// wrong characters.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// A fixed list ("Sim"/"Não", "Jurídico"/"Fisico"), nothing chosen.
QComboBox* escolha(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    c->setCurrentIndex(-1);
    c->setMinimumWidth(110);
    return c;
}

// Puts the filter's own label before the message, so the user sees which field to correct:
// "Fornecedor: escolha o fornecedor."
QString msgFiltro(const QCheckBox* filtro, const char* texto)
{
    return filtro->text() + QStringLiteral(": ") + t(texto);
}

// The filters of a tab in a grid of check box and fields, in one or two columns.
class Grade {
public:
    // The layout is created on the group box, which then owns it; porColuna is how many filters go
    // down before the next pair of columns starts.
    Grade(QGroupBox* caixa, int porColuna) : m_g(new QGridLayout(caixa)), m_porColuna(porColuna)
    {
        m_g->setVerticalSpacing(3);
        m_g->setHorizontalSpacing(4);
    }
    void linha(QWidget* rotulo, const QList<QWidget*>& campos)
    {
        // A filter takes two grid columns, one for its check box and one for its fields. With 10
        // per column, the eleventh filter (m_n = 10) goes to column 2, row 0, and its fields to
        // column 3.
        const int coluna = (m_n / m_porColuna) * 2;
        const int l = m_n % m_porColuna;
        m_g->addWidget(rotulo, l, coluna);
        // The fields share one holder widget, so a pair such as "from a to" stays together in a
        // single grid cell whatever the width of the other rows.
        auto* w = new QWidget(rotulo->parentWidget());
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* c : campos)
            h->addWidget(c);
        // Takes up the spare width on the right, which keeps the fields next to their check box.
        h->addStretch();
        m_g->addWidget(w, l, coluna + 1);
        ++m_n;
    }
    // Call once, after the last filter. The row below the longest column takes the spare height,
    // so the filters stay packed at the top: 18 filters at 10 per column stretch row 10.
    void fim() { m_g->setRowStretch(std::min(m_n, m_porColuna), 1); }

private:
    QGridLayout* m_g;
    int m_porColuna;
    int m_n = 0;
};

} // namespace

TMrgComprasBD::TMrgComprasBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgComprasBD"), QStringLiteral("Compras"), true, parent, Vestido::Vestido,
                      t("Relatório de movimento de compras")),
      m_aplicativo(aplicativo)
{
    // The tabs are built first and kept in TabNotas, TabProd and TabFor, because executa finds out
    // which report to run by comparing the current page with these pointers.
    PageCompras = new QTabWidget(corpo->parentWidget());
    PageCompras->setObjectName(QStringLiteral("PageCompras"));
    TabNotas = montaAbaNotas();
    TabProd = montaAbaProdutos();
    TabFor = montaAbaFornecedores();
    PageCompras->addTab(TabNotas, t("Relatórios por notas"));
    PageCompras->addTab(TabProd, t("Relatório por produtos"));
    PageCompras->addTab(TabFor, t("Relatório por fornecedor"));
    corpo->addWidget(PageCompras, 1);
    resize(1109, 747);
}

// Builds the notes tab: order, model and two print options on the left, the filters on the right.
// The fields of a filter are created before its check box, since filtro receives them. Eleven
// filters at 11 per column make a single column.
QWidget* TMrgComprasBD::montaAbaNotas()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabNotas"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdData = opcao(aba, "rdData", t("Data de emissão"));
    rdDataEnt = opcao(aba, "rdDataEnt", t("Data de entrada"));
    rdNroNota = opcao(aba, "rdNroNota", t("Número da nota"));
    rdFornecedor = opcao(aba, "rdFornecedor", t("Fornecedor"));
    esquerda->addWidget(grupo(aba, t(" Ordem de listagem"), {rdData, rdDataEnt, rdNroNota, rdFornecedor}));
    rdConfNotas = opcao(aba, "rdConfNotas", t("Conferência de notas"));
    rdConfNotaItens = opcao(aba, "rdConfNotaItens", t("Conferência de notas c/ itens"));
    esquerda->addWidget(grupo(aba, t("Modelo de impressão"), {rdConfNotas, rdConfNotaItens}));
    chksped = new QCheckBox(t("Imprimir valores SPED PIS/COFINS/ICMS"), aba);
    chksped->setObjectName(QStringLiteral("chksped"));
    chkParcelas = new QCheckBox(t("Imprimir parcelas"), aba);
    chkParcelas->setObjectName(QStringLiteral("chkParcelas"));
    esquerda->addWidget(chksped);
    esquerda->addWidget(chkParcelas);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(t("Seleção de dados"), aba);
    Grade g(selecao, 11);
    // Makes a new label at each call, because a widget can sit in one place of a layout and a
    // shared one would move to the last row.
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    // Number fields start with "0", so a filter ticked without typing has a number to read instead
    // of an empty text.
    auto numero = [&](const char* nome, int largura) {
        QLineEdit* e = edita(selecao, nome, largura, 10);
        e->setText(QStringLiteral("0"));
        return e;
    };
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 320);
    chkFornecedor = filtro(selecao, "chkFornecedor", t("Fornecedor"), {edtFornecedor});
    g.linha(chkFornecedor, {edtFornecedor});
    edtNumero = numero("edtNumero", 90);
    edtNumero2 = numero("edtNumero2", 90);
    chkNumero = filtro(selecao, "chkNumero", t("Número da nota"), {edtNumero, edtNumero2});
    g.linha(chkNumero, {edtNumero, a(), edtNumero2});
    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    chkDataEmi = filtro(selecao, "chkDataEmi", t("Data de emissão"), {edtData1, edtData2});
    g.linha(chkDataEmi, {edtData1, a(), edtData2});
    edtDataE1 = edita(selecao, "edtDataE1", 100, 10);
    edtDataE2 = edita(selecao, "edtDataE2", 100, 10);
    chkDataEnt = filtro(selecao, "chkDataEnt", t("Data de entrada"), {edtDataE1, edtDataE2});
    g.linha(chkDataEnt, {edtDataE1, a(), edtDataE2});
    edtcod1 = numero("edtcod1", 60);
    chkCod1 = filtro(selecao, "chkCod1", t("Código da empresa"), {edtcod1});
    g.linha(chkCod1, {edtcod1});
    // The order of these items matters: escolhida reads the choice by position, and index 0 is
    // Escolha::Primeira. The same holds for the other fixed lists.
    edtFat = escolha(selecao, "edtFat", {t("Sim"), t("Não")});
    chkFat = filtro(selecao, "chkFat", t("Entrada por pedido"), {edtFat});
    g.linha(chkFat, {edtFat});
    edtlog1 = numero("edtlog1", 90);
    chklog = filtro(selecao, "chklog", t("Log de conferência"), {edtlog1});
    g.linha(chklog, {edtlog1});
    edtTra = edita(selecao, "edtTra", 260, 50);
    maiusculas(edtTra);
    chktra = filtro(selecao, "chktra", t("Transportador"), {edtTra});
    g.linha(chktra, {edtTra});
    edtGrupo = lista(selecao, "edtGrupo", {}, 260);
    chkGrupo = filtro(selecao, "chkGrupo", t("Grupo"), {edtGrupo}, false);
    g.linha(chkGrupo, {edtGrupo});
    edtNatureza = lista(selecao, "edtNatureza", {}, 320);
    chkNatureza = filtro(selecao, "chkNatureza", t("Natureza de compra"), {edtNatureza}, false);
    g.linha(chkNatureza, {edtNatureza});
    edtTipoFJ1 = escolha(selecao, "edtTipoFJ1", {t("Jurídico"), t("Fisico")});
    chkTipoFJ1 = filtro(selecao, "chkTipoFJ1", t("Tipo de fornecedor"), {edtTipoFJ1}, false);
    g.linha(chkTipoFJ1, {edtTipoFJ1});
    g.fim();
    h->addWidget(selecao, 1);
    return aba;
}

// Builds the products tab, whose 18 filters at 10 per column fill two columns. It has two filters
// with near-equal names: chkSetor2 chooses departments, while chksetor chooses a sector name from
// a list.
QWidget* TMrgComprasBD::montaAbaProdutos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabProd"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdProduto = opcao(aba, "rdProduto", t("Nome do produto"));
    rdCodBar = opcao(aba, "rdCodBar", t("Código de barras"));
    rdCodRed = opcao(aba, "rdCodRed", t("Código reduzido"));
    rdDatacompra = opcao(aba, "rdDatacompra", t("Data Compra"));
    esquerda->addWidget(grupo(aba, t(" Ordem de listagem"), {rdProduto, rdCodBar, rdCodRed, rdDatacompra}));
    rdMovItens = opcao(aba, "rdMovItens", t("Movimento p/ itens"));
    rdTotalItens = opcao(aba, "rdTotalItens", t("Totalizador p/ itens"));
    rdLotes = opcao(aba, "rdLotes", t("Movimento p/ lotes"));
    rdTotalPC = opcao(aba, "rdTotalPC", t("Totalizador CST de PIS/COFINS/ICMS"));
    esquerda->addWidget(grupo(aba, QString(), {rdMovItens, rdTotalItens, rdLotes, rdTotalPC}));
    rdMerc = opcao(aba, "rdMerc", t("Por produto"));
    rdSetor = opcao(aba, "rdSetor", t("Por departamento"));
    esquerda->addWidget(grupo(aba, t("Modelo de impressão"), {rdMerc, rdSetor}));
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(t("Seleção de dados"), aba);
    Grade g(selecao, 10);
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    auto numero = [&](const char* nome, int largura) {
        QLineEdit* e = edita(selecao, nome, largura, 10);
        e->setText(QStringLiteral("0"));
        return e;
    };
    edtFornecedor2 = lista(selecao, "edtFornecedor2", {}, 210);
    chkFornecedor2 = filtro(selecao, "chkFornecedor2", t("Fornecedor"), {edtFornecedor2});
    g.linha(chkFornecedor2, {edtFornecedor2});
    lblDep = new QLabel(selecao);
    lblDep->setMaximumWidth(210);
    // This check box comes from filtroDepartamentos and not from filtro, so its object name is set
    // by hand. The departments chosen are fetched later with departamentos(), and lblDep is the
    // label handed over to go with them.
    chkSetor2 = filtroDepartamentos(selecao, lblDep);
    chkSetor2->setObjectName(QStringLiteral("chkSetor2"));
    g.linha(chkSetor2, {lblDep});
    edtDataEmi1 = edita(selecao, "edtDataEmi1", 80, 10);
    edtDataEmi2 = edita(selecao, "edtDataEmi2", 80, 10);
    chkDataEmi2 = filtro(selecao, "chkDataEmi2", t("Data de emissão"), {edtDataEmi1, edtDataEmi2});
    g.linha(chkDataEmi2, {edtDataEmi1, a(), edtDataEmi2});
    edtDataEnt1 = edita(selecao, "edtDataEnt1", 80, 10);
    edtDataEnt2 = edita(selecao, "edtDataEnt2", 80, 10);
    chkDataEnt2 = filtro(selecao, "chkDataEnt2", t("Data de entrada"), {edtDataEnt1, edtDataEnt2});
    g.linha(chkDataEnt2, {edtDataEnt1, a(), edtDataEnt2});
    edtNota2 = numero("edtNota2", 80);
    edtNota22 = numero("edtNota22", 80);
    chkNota2 = filtro(selecao, "chkNota2", t("Número da nota"), {edtNota2, edtNota22});
    g.linha(chkNota2, {edtNota2, a(), edtNota22});
    edtProduto2 = edita(selecao, "edtProduto2", 210, 50);
    maiusculas(edtProduto2);
    chkNomePro2 = filtro(selecao, "chkNomePro2", t("Nome do produto"), {edtProduto2});
    g.linha(chkNomePro2, {edtProduto2});
    edtCodBar2 = edita(selecao, "edtCodBar2", 150, 20);
    chkCodBar2 = filtro(selecao, "chkCodBar2", t("Código de barras"), {edtCodBar2});
    g.linha(chkCodBar2, {edtCodBar2});
    edtCodRed2 = numero("edtCodRed2", 80);
    edtcodRed22 = numero("edtcodRed22", 80);
    chkCodRed2 = filtro(selecao, "chkCodRed2", t("Código reduzido"), {edtCodRed2, edtcodRed22});
    g.linha(chkCodRed2, {edtCodRed2, a(), edtcodRed22});
    edtCod2 = numero("edtCod2", 60);
    chkCod2 = filtro(selecao, "chkCod2", t("Código da empresa"), {edtCod2});
    g.linha(chkCod2, {edtCod2});
    edtPedido = escolha(selecao, "edtPedido", {t("Sim"), t("Não")});
    chkpedido = filtro(selecao, "chkpedido", t("Entrada por pedido"), {edtPedido});
    g.linha(chkpedido, {edtPedido});
    // A yes/no filter without fields: leProdutos takes the state of the box itself as the value,
    // so the row is added with an empty field list.
    chkPiscofinsFonte = new QCheckBox(t("PIS e COFINS pago na fonte"), selecao);
    chkPiscofinsFonte->setObjectName(QStringLiteral("chkPiscofinsFonte"));
    g.linha(chkPiscofinsFonte, {});
    edtLog2 = numero("edtLog2", 80);
    chkLog2 = filtro(selecao, "chkLog2", t("Log de conferência"), {edtLog2});
    g.linha(chkLog2, {edtLog2});
    edtLocaliz = edita(selecao, "edtLocaliz", 120, 10);
    maiusculas(edtLocaliz);
    chkLocaliz = filtro(selecao, "chkLocaliz", t("Localização"), {edtLocaliz});
    g.linha(chkLocaliz, {edtLocaliz});
    edtTra2 = edita(selecao, "edtTra2", 200, 50);
    maiusculas(edtTra2);
    chkTra2 = filtro(selecao, "chkTra2", t("Transportador"), {edtTra2});
    g.linha(chkTra2, {edtTra2});
    edtSubc = lista(selecao, "edtSubc", {}, 200);
    // Although its name starts like those of the order and model buttons, this is a filter check
    // box, and leProdutos treats it as one.
    rdSubC = filtro(selecao, "rdSubC", t("Sub classifiação"), {edtSubc});
    g.linha(rdSubC, {edtSubc});
    edtGrupo2 = lista(selecao, "edtGrupo2", {}, 200);
    chkGrupo2 = filtro(selecao, "chkGrupo2", t("Grupo"), {edtGrupo2}, false);
    g.linha(chkGrupo2, {edtGrupo2});
    edtTipoFJ2 = escolha(selecao, "edtTipoFJ2", {t("Jurídico"), t("Fisico")});
    chkTipoFJ2 = filtro(selecao, "chkTipoFJ2", t("Tipo de fornecedor"), {edtTipoFJ2}, false);
    g.linha(chkTipoFJ2, {edtTipoFJ2});
    edtSetor = lista(selecao, "edtSetor", {}, 200);
    chksetor = filtro(selecao, "chksetor", t("Setor"), {edtSetor});
    g.linha(chksetor, {edtSetor});
    g.fim();
    h->addWidget(selecao, 1);
    return aba;
}

// Builds the supplier tab, with a single model and eleven filters in one column. Its group,
// fixed-choice and number fields follow the same conventions as on the other tabs, so the shared
// reading methods work on them unchanged.
QWidget* TMrgComprasBD::montaAbaFornecedores()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabFor"));
    auto* h = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    rdNomeFor = opcao(aba, "rdNomeFor", t("Nome do fornecedor"));
    rdCodFor = opcao(aba, "rdCodFor", t("Código do fornecedor"));
    esquerda->addWidget(grupo(aba, t(" Ordem de listagem"), {rdNomeFor, rdCodFor}));
    rdForn = opcao(aba, "rdForn", t("Análise p/  fornecedor"));
    esquerda->addWidget(grupo(aba, t("Modelo do relatório"), {rdForn}));
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* selecao = new QGroupBox(t("Seleção de dados"), aba);
    Grade g(selecao, 11);
    auto a = [selecao] { return new QLabel(QStringLiteral("a"), selecao); };
    auto numero = [&](const char* nome, int largura) {
        QLineEdit* e = edita(selecao, nome, largura, 10);
        e->setText(QStringLiteral("0"));
        return e;
    };
    edtFor1 = numero("edtFor1", 90);
    edtFor2 = numero("edtFor2", 90);
    chkcodigo = filtro(selecao, "chkcodigo", t("Código do fornecedor"), {edtFor1, edtFor2});
    g.linha(chkcodigo, {edtFor1, a(), edtFor2});
    edtNome = edita(selecao, "edtNome", 300, 50);
    maiusculas(edtNome);
    chkNome = filtro(selecao, "chkNome", t("Nome do fornecedor"), {edtNome});
    g.linha(chkNome, {edtNome});
    EdtFan = edita(selecao, "EdtFan", 300, 40);
    maiusculas(EdtFan);
    chkFant = filtro(selecao, "chkFant", t("Fantasia"), {EdtFan});
    g.linha(chkFant, {EdtFan});
    edtData11 = edita(selecao, "edtData11", 100, 10);
    edtData22 = edita(selecao, "edtData22", 100, 10);
    chkDataF = filtro(selecao, "chkDataF", t("Data de emissão"), {edtData11, edtData22});
    g.linha(chkDataF, {edtData11, a(), edtData22});
    edtcod3 = numero("edtcod3", 60);
    chkCod3 = filtro(selecao, "chkCod3", t("Código da empresa"), {edtcod3});
    g.linha(chkCod3, {edtcod3});
    edtPedido2 = escolha(selecao, "edtPedido2", {t("Sim"), t("Não")});
    chkPedido2 = filtro(selecao, "chkPedido2", t("Entrada por pedido"), {edtPedido2});
    g.linha(chkPedido2, {edtPedido2});
    edtLog3 = numero("edtLog3", 90);
    chkLog3 = filtro(selecao, "chkLog3", t("Log de conferência"), {edtLog3});
    g.linha(chkLog3, {edtLog3});
    edtTra3 = edita(selecao, "edtTra3", 260, 50);
    maiusculas(edtTra3);
    chktra3 = filtro(selecao, "chktra3", t("Transportador"), {edtTra3});
    g.linha(chktra3, {edtTra3});
    edtGrupo3 = lista(selecao, "edtGrupo3", {}, 260);
    chkGrupo3 = filtro(selecao, "chkGrupo3", t("Grupo"), {edtGrupo3}, false);
    g.linha(chkGrupo3, {edtGrupo3});
    edtDataEnt31 = edita(selecao, "edtDataEnt31", 100, 10);
    edtDataEnt32 = edita(selecao, "edtDataEnt32", 100, 10);
    chkDataEnt3 = filtro(selecao, "chkDataEnt3", t("Data de entrada"), {edtDataEnt31, edtDataEnt32}, false);
    g.linha(chkDataEnt3, {edtDataEnt31, a(), edtDataEnt32});
    edtTipoFJ3 = escolha(selecao, "edtTipoFJ3", {t("Jurídico"), t("Fisico")});
    chkTipoFJ3 = filtro(selecao, "chkTipoFJ3", t("Tipo de fornecedor"), {edtTipoFJ3}, false);
    g.linha(chkTipoFJ3, {edtTipoFJ3});
    g.fim();
    h->addWidget(selecao, 1);
    return aba;
}

// Sets the window's starting state: whether the lot model is offered, the contents of the look-up
// lists and the first tab in front. The lists get pairs of code and name; leCodigo later reads the
// code back from the chosen item's data.
void TMrgComprasBD::padroes()
{
    ConfigGeralStore* c = m_ctx.config;
    // Without a configuration, or with the option off, the lot model is hidden. Hiding does not
    // uncheck it, which is why executa tests for both.
    rdLotes->setVisible(c && TextoParaBooleano(c->Busca_Valor_Referencia(QStringLiteral("chkLoteCompra"))));
    // The look-up lists read the main connection, in name order.
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    // Read once and used for both supplier lists, which therefore show the same names in the same
    // order.
    const auto fornecedores = itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME"));
    recarrega(edtFornecedor, fornecedores);
    recarrega(edtFornecedor2, fornecedores);
    const auto grupos = itens(db, QStringLiteral("select CAT_FOR, NOM_CAT from CATFORNECEDOR order by NOM_CAT"));
    // The supplier group is a filter on all three tabs, so one read fills the three lists.
    for (QComboBox* g : {edtGrupo, edtGrupo2, edtGrupo3})
        recarrega(g, grupos);
    recarrega(edtNatureza, itens(db, QStringLiteral("select COD_NAT, NOM_NAT from NATUREZA order by NOM_NAT")));
    // The sector has no code, so its name is selected twice to fill both places of the pair;
    // leProdutos then uses the text shown. The sub-class below works the same way.
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor, nom_setor as setor from departamentos where nom_setor is not null order by 1")));
    recarrega(edtSubc, itens(db, QStringLiteral("Select Distinct SUB_CLASSE, SUB_CLASSE as classe from Mercadorias where SUB_CLASSE is not null order by 1")));
    PageCompras->setCurrentWidget(TabNotas);
}

// Contract shared by the four reading methods: an unticked filter returns true and leaves destino
// as it was, so the optional stays empty and means no filter. False means the user has already
// been warned and the caller has to give up the run.
bool TMrgComprasBD::lePeriodo(QCheckBox* filtro, QLineEdit* de, QLineEdit* ate, Periodo& destino)
{
    if (!filtro->isChecked())
        return true;
    const auto d1 = dataDigitada(de->text()), d2 = dataDigitada(ate->text());
    // Both ends are required; one valid date with the other empty is refused, so a period is never
    // left half open.
    if (!d1 || !d2) {
        avisa(msgFiltro(filtro, "informe datas válidas no formato dd/mm/aaaa."));
        return false;
    }
    destino = std::pair{*d1, *d2};
    return true;
}

// Reads a pair of whole numbers under the contract of lePeriodo. The fields start at "0", so a
// ticked but untouched range is 0 to 0 and not an error.
bool TMrgComprasBD::leFaixa(QCheckBox* filtro, QLineEdit* de, QLineEdit* ate, Faixa& destino)
{
    if (!filtro->isChecked())
        return true;
    const auto n1 = inteiroDigitado(de->text()), n2 = inteiroDigitado(ate->text());
    if (!n1 || !n2) {
        avisa(msgFiltro(filtro, "informe os dois números em números inteiros."));
        return false;
    }
    destino = std::pair{*n1, *n2};
    return true;
}

// Reads one whole number, with the message supplied by the caller. Here destino is overwritten
// even when the text is no number, but it is then empty and the callers drop the whole filter
// record.
bool TMrgComprasBD::leInteiro(QCheckBox* filtro, QLineEdit* e, std::optional<int>& destino, const char* mensagem)
{
    if (!filtro->isChecked())
        return true;
    destino = inteiroDigitado(e->text());
    if (!destino)
        avisa(msgFiltro(filtro, mensagem));
    return destino.has_value();
}

bool TMrgComprasBD::leCodigo(QCheckBox* filtro, QComboBox* lista, std::optional<int>& destino, const char* mensagem)
{
    if (!filtro->isChecked())
        return true;
    // An index of -1 means nothing is chosen. The test is needed because the data of no item would
    // convert to 0 and pass for a real code.
    if (lista->currentIndex() < 0) {
        avisa(msgFiltro(filtro, mensagem));
        return false;
    }
    // The code was stored with the item when padroes loaded the list; the visible name plays no
    // part.
    destino = lista->currentData().toInt();
    return true;
}

namespace {

// "Sim"/"Jurídico" is the first item; nothing chosen reads as the second.
std::optional<Escolha> escolhida(QCheckBox* filtro, QComboBox* lista)
{
    // No value means the filter is off, which is different from the second choice: an unticked
    // "Entrada por pedido" sets no condition, while "Não" is a condition of its own.
    if (!filtro->isChecked())
        return std::nullopt;
    return lista->currentIndex() == 0 ? Escolha::Primeira : Escolha::Segunda;
}

// A ticked filter with nothing typed gives an empty text, not an empty optional, so the filter
// still counts as set. Blanks around the text are dropped.
std::optional<QString> prefixo(QCheckBox* filtro, QLineEdit* e)
{
    return filtro->isChecked() ? std::optional<QString>(e->text().trimmed()) : std::nullopt;
}

// Messages used by more than one tab. They stay plain literals because msgFiltro decodes them and
// adds the label.
const char* kEmpresa = "informe o código da empresa em números.";
const char* kConferencia = "informe o número da conferência em números.";
const char* kGrupo = "escolha o grupo.";

} // namespace

// Reads the notes tab into a filter record, or returns nothing after a warning. The fields that
// can fail come first, joined by ||, so reading stops at the first bad one and the user gets one
// message at a time; the choices, prefixes and order that follow cannot fail.
std::optional<FiltroNotas> TMrgComprasBD::leNotas()
{
    FiltroNotas f;
    if (!leCodigo(chkFornecedor, edtFornecedor, f.fornecedor, "escolha o fornecedor.") || !leFaixa(chkNumero, edtNumero, edtNumero2, f.numeros) ||
        !lePeriodo(chkDataEmi, edtData1, edtData2, f.emissao) || !lePeriodo(chkDataEnt, edtDataE1, edtDataE2, f.entrada) ||
        !leInteiro(chkCod1, edtcod1, f.empresa, kEmpresa) || !leInteiro(chklog, edtlog1, f.conferencia, kConferencia) ||
        !leCodigo(chkGrupo, edtGrupo, f.grupo, kGrupo) || !leCodigo(chkNatureza, edtNatureza, f.natureza, "escolha a natureza de compra."))
        return std::nullopt;
    f.pedido = escolhida(chkFat, edtFat);
    f.transportador = prefixo(chktra, edtTra);
    f.tipo = escolhida(chkTipoFJ1, edtTipoFJ1);
    // With none of the first three buttons checked the order is by supplier, so the chain has a
    // result in any state of the buttons.
    f.ordem = rdDataEnt->isChecked() ? OrdemNotas::Entrada : rdData->isChecked() ? OrdemNotas::Emissao : rdNroNota->isChecked() ? OrdemNotas::Numero
                                                                                                                               : OrdemNotas::Fornecedor;
    return f;
}

// Reads the products tab in the manner of leNotas, with an extra loop for the two lists that are
// chosen by text. Nothing is returned unless all ticked filters could be read.
std::optional<FiltroProdutos> TMrgComprasBD::leProdutos()
{
    FiltroProdutos f;
    if (!leCodigo(chkFornecedor2, edtFornecedor2, f.fornecedor, "escolha o fornecedor.") ||
        !lePeriodo(chkDataEmi2, edtDataEmi1, edtDataEmi2, f.emissao) || !lePeriodo(chkDataEnt2, edtDataEnt1, edtDataEnt2, f.entrada) ||
        !leFaixa(chkNota2, edtNota2, edtNota22, f.numeros) || !leFaixa(chkCodRed2, edtCodRed2, edtcodRed22, f.codigos) ||
        !leInteiro(chkCod2, edtCod2, f.empresa, kEmpresa) || !leInteiro(chkLog2, edtLog2, f.conferencia, kConferencia) ||
        !leCodigo(chkGrupo2, edtGrupo2, f.grupo, kGrupo))
        return std::nullopt;
    // The sub-class and the sector are chosen by their text.
    for (const auto& [filtro, lista, destino, mensagem] :
         {std::tuple{rdSubC, edtSubc, &f.subClasse, "escolha a sub classificação."}, {chksetor, edtSetor, &f.setor, "escolha o setor."}}) {
        // An unticked list is passed over and its target stays empty. A ticked one without a
        // choice ends the reading, as leCodigo would, since the text of no item would be an empty
        // name.
        if (!filtro->isChecked())
            continue;
        if (lista->currentIndex() < 0) {
            avisa(msgFiltro(filtro, mensagem));
            return std::nullopt;
        }
        *destino = lista->currentText();
    }
    // Read only when ticked, so departments chosen earlier have no effect once the box is cleared.
    if (chkSetor2->isChecked())
        f.departamentos = departamentos();
    f.produto = prefixo(chkNomePro2, edtProduto2);
    f.barras = prefixo(chkCodBar2, edtCodBar2);
    f.pedido = escolhida(chkpedido, edtPedido);
    f.pisCofinsFonte = chkPiscofinsFonte->isChecked();
    f.localizacao = prefixo(chkLocaliz, edtLocaliz);
    f.transportador = prefixo(chkTra2, edtTra2);
    f.tipo = escolhida(chkTipoFJ2, edtTipoFJ2);
    // The reduced code is the order left when none of the other three buttons is checked.
    f.ordem = rdDatacompra->isChecked() ? OrdemProdutos::DataCompra
              : rdProduto->isChecked()  ? OrdemProdutos::Nome
              : rdCodBar->isChecked()   ? OrdemProdutos::Barras
                                        : OrdemProdutos::Reduzido;
    return f;
}

// Reads the supplier tab in the manner of leNotas. Any state of the order buttons other than
// "Código do fornecedor" sorts by name.
std::optional<FiltroFornecedores> TMrgComprasBD::leFornecedores()
{
    FiltroFornecedores f;
    if (!leFaixa(chkcodigo, edtFor1, edtFor2, f.codigos) || !lePeriodo(chkDataF, edtData11, edtData22, f.emissao) ||
        !lePeriodo(chkDataEnt3, edtDataEnt31, edtDataEnt32, f.entrada) || !leInteiro(chkCod3, edtcod3, f.empresa, kEmpresa) ||
        !leInteiro(chkLog3, edtLog3, f.conferencia, kConferencia) || !leCodigo(chkGrupo3, edtGrupo3, f.grupo, kGrupo))
        return std::nullopt;
    f.nome = prefixo(chkNome, edtNome);
    f.fantasia = prefixo(chkFant, EdtFan);
    f.pedido = escolhida(chkPedido2, edtPedido2);
    f.transportador = prefixo(chktra3, edtTra3);
    f.tipo = escolhida(chkTipoFJ3, edtTipoFJ3);
    f.ordem = rdCodFor->isChecked() ? OrdemFornecedores::Codigo : OrdemFornecedores::Nome;
    return f;
}

// Collects the PIS/COFINS situations that apply to entries, as code and description, for the
// totals by CST. It has the functions object build the CST_PC table, then walks tblCstPC and keeps
// the rows flagged ENTRADA. Without a functions object the list is empty.
QList<SituacaoPc> TMrgComprasBD::entradasPisCofins()
{
    QList<SituacaoPc> r;
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    if (!funcoes)
        return r;
    funcoes->create_table_Cst(QStringLiteral("CST_PC"));
    vk::db::MemTable& tab = funcoes->tblCstPC;
    for (tab.First(); !tab.Eof(); tab.Next())
        if (tab.FieldByName(QStringLiteral("strFlag")).AsString() == QLatin1String("ENTRADA"))
            r.append({tab.FieldByName(QStringLiteral("cod_cst")).AsInteger(), tab.FieldByName(QStringLiteral("desc_cst")).AsString()});
    return r;
}

// Runs the report of the current tab, printed or, with planilha, as a sheet. The steps are the
// same in each branch: read the filters, stop if they were refused, create and prepare the Molde,
// print. Reading first means that a refused field leaves no report started.
void TMrgComprasBD::executa(bool planilha)
{
    QWidget* aba = PageCompras->currentWidget();
    // The supplier analysis has no sheet.
    if (planilha && aba == TabFor)
        return;
    // The reports read the Mrg connection, which is opened here if no earlier use did so. This has
    // to come before the Base below, which hands that database and its transaction to the print
    // functions.
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    const Base b{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    if (aba == TabNotas) {
        const auto f = leNotas();
        if (!f)
            return;
        // The detailed model is a flag, so any state other than "Conferência de notas c/ itens"
        // prints the plain list.
        OpcoesNotas o{*f, rdConfNotaItens->isChecked(), chksped->isChecked(), chkParcelas->isChecked()};
        TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
        // The payee row is created when missing and refreshed otherwise, committed by the
        // payables service; asked once per supplier in a run.
        QHash<int, int> favorecidos;
        // The cache is held by reference, which works because both it and the callback live until
        // imprimeNotas returns. A supplier with three notes causes one call to
        // CriarCadastro_Contas_Pagar and two look-ups. Without a functions object the payee is 0,
        // and that is cached too.
        const Favorecido favorecido = [funcoes, &favorecidos](int fornecedor) {
            auto it = favorecidos.constFind(fornecedor);
            if (it == favorecidos.cend())
                it = favorecidos.insert(fornecedor, funcoes ? funcoes->CriarCadastro_Contas_Pagar(fornecedor, 0, 0, 0) : 0);
            return *it;
        };
        // The pointer to the sheet is what makes the difference between the two outputs: null
        // prints, otherwise the same layout code writes to excel.
        Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
        preparaMolde(m);
        imprimeNotas(m, m_rdp, b, o, favorecido);
        return;
    }
    if (aba == TabFor) {
        const auto f = leFornecedores();
        if (!f)
            return;
        // No sheet pointer is needed, since a request for a sheet on this tab has already returned
        // above.
        Molde m(m_rdp, nullptr, porcento);
        preparaMolde(m);
        imprimeFornecedores(m, b, *f);
        return;
    }
    // What remains is the products tab. Its models are tested in turn, lots first, then the totals
    // by CST, and the item reports take whatever is left.
    const auto f = leProdutos();
    if (!f)
        return;
    // isHidden tells whether the button itself was hidden by padroes. isVisible would not do, as
    // it is also false when a parent is not on screen.
    if (rdLotes->isChecked() && !rdLotes->isHidden()) {
        Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
        preparaMolde(m);
        imprimeLotes(m, b, *f);
        return;
    }
    if (rdTotalPC->isChecked()) {
        // Fetched before the Molde exists, so the table of situations is complete when printing
        // begins.
        const QList<SituacaoPc> entradas = entradasPisCofins();
        Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
        preparaMolde(m);
        imprimeTotaisCst(m, m_rdp, b, *f, entradas);
        return;
    }
    // Movement is the default; the totalizer needs its own button. The last flag chooses the model
    // by department over the one by product.
    OpcoesItens o{*f, rdTotalItens->isChecked() ? TipoItens::Totalizador : TipoItens::Movimento, rdSetor->isChecked()};
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    // An unset sector filter becomes an empty text. The callback below keeps its own copy, so it
    // does not depend on the filter record.
    const QString setor = f->setor.value_or(QString());
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    // The callback lets the printing ask, for a department number, whether pesquisaSetor accepts
    // it for the chosen sector. The number is passed on as text, and without a functions object
    // the answer is false for any department.
    imprimeItens(m, m_rdp, b, o, [funcoes, setor](int dep) { return funcoes && funcoes->pesquisaSetor(QString::number(dep), setor); });
}
