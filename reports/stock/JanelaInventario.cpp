/*
 * Prints the inventory book or one of its stock summaries, and afterwards offers to save the lines
 * of the run as inventory, as ST closing stock or as Bloco K stock. executa reads the fields
 * through leOpcoes, prints with imprimeLivro and keeps the resulting lines; ofereceGravacoes adds
 * year, month and company and asks what to save. Outside December the inventory save waits in the
 * panel PanOp until BitBtn1Click supplies a reason. Because of that wait, the saves work from the
 * members and not from the fields, which may have changed meanwhile.
 */
#include "JanelaInventario.h"

#include "CamposMercadorias.h"
#include "TermoAbertura.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::inventario;
using mercadorias::FiltroMercadorias;
using mercadorias::Ordem;
using estoque::Valoracao;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Reads a yes or no setting: "SIM" and "T" count as yes in upper or lower case and with spaces
// around them, so " sim " is true. Other texts are no, including an empty one, "S" and "1".
bool sim(const QString& t)
{
    const QString v = t.trimmed().toUpper();
    return v == QLatin1String("SIM") || v == QLatin1String("T");
}

// Qt makes radio buttons under one parent exclusive of each other. Pairs that start out in the
// same selection box therefore need a QButtonGroup each; otherwise choosing "Inativos" could clear
// "Produtos marcados". The group belongs to dono and is deleted with it.
void par(QWidget* dono, const QList<QRadioButton*>& botoes)
{
    auto* g = new QButtonGroup(dono);
    for (QRadioButton* b : botoes)
        g->addButton(b);
}

} // namespace

// Builds three columns, with order and valuation on the left, the filters in the middle and the
// book data on the right, and keeps PanOp outside the layouts. The lists that come from the
// database stay empty here and are filled by padroes.
TMrgMercadoriasInventarioBD::TMrgMercadoriasInventarioBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgMercadoriasInventarioBD"), u("Livro de inventário"), true, parent, Vestido::Vestido,
                      u("Relatório de livro de inventário de produtos")),
      m_aplicativo(aplicativo)
{
    auto* colunas = new QHBoxLayout;
    corpo->addLayout(colunas, 1);
    corpo->setContentsMargins(4, 4, 4, 4);

    // ---- order, models and valuation ----
    auto* esquerda = new QVBoxLayout;
    rdCodigoRed = opcao(this, "rdCodigoRed", u("Código reduzido"));
    rdCodigoBar = opcao(this, "rdCodigoBar", u("Código de barras"));
    rdNomeMer = opcao(this, "rdNomeMer", u("Nome do produto"));
    rdReferencia = opcao(this, "rdReferencia", u("Referência"));
    esquerda->addWidget(grupo(this, u("Ordem de listagem"), {rdCodigoRed, rdCodigoBar, rdNomeMer, rdReferencia}));
    rdProduto = opcao(this, "rdProduto", u("Por produto"));
    rdSetor = opcao(this, "rdSetor", u("Por departamento"));
    grpModelo = grupoEmLinha(this, {rdProduto, rdSetor});
    grpModelo->setObjectName(QStringLiteral("grpModelo"));
    grpModelo->setTitle(u("Modelo de impressão"));
    esquerda->addWidget(grpModelo);
    rdInventario = opcao(this, "rdInventario", u("Livro inventário ( custo médio )"));
    rdVlrCompra = opcao(this, "rdVlrCompra", u("Valor do estoque ( compra original )"));
    rdvlrCompraEnc = opcao(this, "rdvlrCompraEnc", u("Valor do estoque ( compra + encargos)"));
    rdVlrVenda = opcao(this, "rdVlrVenda", u("Valor do estoque ( venda )"));
    rdVlrTotalEstoque = opcao(this, "rdVlrTotalEstoque", u("Valores totais do estoque"));
    rdStRetido = opcao(this, "rdStRetido", u("Valor de ST ( valor ST retido )"));
    rdEstoqueST = opcao(this, "rdEstoqueST", u("Estoque ST - Encerramento"));
    QGroupBox* gValor =
        grupo(this, u("Modelo"), {rdInventario, rdVlrCompra, rdvlrCompraEnc, rdVlrVenda, rdVlrTotalEstoque, rdStRetido, rdEstoqueST});
    esquerda->addWidget(gValor);
    // clicked, unlike toggled, does not fire on a setChecked in code, so only a user's choice
    // rearranges the panels and the constructor has to set their first state itself.
    for (QRadioButton* r : {rdInventario, rdVlrCompra, rdVlrVenda, rdvlrCompraEnc, rdStRetido})
        connect(r, &QRadioButton::clicked, this, [this] { valoracaoClicada(false); });
    for (QRadioButton* r : {rdVlrTotalEstoque, rdEstoqueST})
        connect(r, &QRadioButton::clicked, this, [this] { valoracaoClicada(true); });

    pnlEstoque = new QFrame(this);
    pnlEstoque->setObjectName(QStringLiteral("pnlEstoque"));
    auto* pe = new QVBoxLayout(pnlEstoque);
    pe->setContentsMargins(0, 0, 0, 0);
    pe->setSpacing(2);
    rdEstoque = opcao(pnlEstoque, "rdEstoque", u("Estoque"));
    rdEstoque2 = opcao(pnlEstoque, "rdEstoque2", u("Estoque 2"));
    pe->addWidget(grupo(pnlEstoque, u("Estoque"), {rdEstoque, rdEstoque2}));
    rdCustoCompra = opcao(pnlEstoque, "rdCustoCompra", u("Compra"));
    rdCustoEncargos = opcao(pnlEstoque, "rdCustoEncargos", u("Compra + encargos"));
    rdCustoMedio = opcao(pnlEstoque, "rdCustoMedio", u("Custo Medio"));
    pe->addWidget(grupo(pnlEstoque, u("Custo"), {rdCustoCompra, rdCustoEncargos, rdCustoMedio}));
    rdVenda = opcao(pnlEstoque, "rdVenda", u("Venda"));
    rdVenda2 = opcao(pnlEstoque, "rdVenda2", u("Venda 2"));
    rdVendaMinimo = opcao(pnlEstoque, "rdVendaMinimo", u("Vanda minimo"));
    pe->addWidget(grupo(pnlEstoque, u("Venda"), {rdVenda, rdVenda2, rdVendaMinimo}));
    // Matches the fallback in leOpcoes, which gives CompraEncargos when neither of the other two
    // costs is marked.
    rdCustoEncargos->setChecked(true);
    pnlEstoque->setVisible(false);
    esquerda->addWidget(pnlEstoque);
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    // ---- selection ----
    m_selecao = new QGroupBox(u("Seleção de dados"), this);
    m_selecao->setObjectName(QStringLiteral("selecao"));
    auto* g = new QGridLayout(m_selecao);
    g->setVerticalSpacing(2);
    QGroupBox* selecao = m_selecao;
    int l = 0;
    // Adds one filter row, with the check box in column 0 and its fields in column 1. l moves on
    // only with the second cell, so both land in the same row, and after the last row it points to
    // the first free one.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    auto a = [&] { return new QLabel(QStringLiteral("a"), selecao); };
    edtCod1 = edita(selecao, "edtCod1", 80, 10);
    edtCod2 = edita(selecao, "edtCod2", 80, 10);
    chkCodRed = filtro(selecao, "chkCodRed", u("Código reduzido"), {edtCod1, edtCod2});
    linha(chkCodRed, {edtCod1, a(), edtCod2});
    edtCodBar = edita(selecao, "edtCodBar", 95, 30);
    edtBar2 = edita(selecao, "edtBar2", 95, 30);
    chkNumero = filtro(selecao, "chkNumero", u("Código de barras ( por intervalo )"), {edtCodBar, edtBar2});
    linha(chkNumero, {edtCodBar, a(), edtBar2});
    edtcodbarras = edita(selecao, "edtcodbarras", 130, 30);
    chkBarras = filtro(selecao, "chkBarras", u("Código de barras igual a"), {edtcodbarras});
    linha(chkBarras, {edtcodbarras});
    edtDiferente = edita(selecao, "edtDiferente", 130, 30);
    chkDiferente = filtro(selecao, "chkDiferente", u("Diferente de"), {edtDiferente});
    linha(chkDiferente, {edtDiferente});
    edtNome = edita(selecao, "edtNome", 220, 50);
    maiusculas(edtNome);
    chkNome = filtro(selecao, "chkNome", u("Nome do produto"), {edtNome});
    linha(chkNome, {edtNome});
    lblDep = new QLabel(selecao);
    chkDepartamento = filtroDepartamentos(selecao, lblDep);
    chkDepartamento->setText(u("Departamento ( exato )"));
    linha(chkDepartamento, {lblDep});
    edtNomeDepart = edita(selecao, "edtNomeDepart", 200, 40);
    maiusculas(edtNomeDepart);
    chkDepartComposta = filtro(selecao, "chkDepartComposta", u("Departamento ( composto )"), {edtNomeDepart}, false);
    linha(chkDepartComposta, {edtNomeDepart});
    edtSetor = lista(selecao, "edtSetor", {}, 200);
    chksetor = filtro(selecao, "chksetor", u("Setor"), {edtSetor});
    linha(chksetor, {edtSetor});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 220);
    chkFornecedor = filtro(selecao, "chkFornecedor", u("Fornecedor"), {edtFornecedor});
    linha(chkFornecedor, {edtFornecedor});
    edtReferencia = edita(selecao, "edtReferencia", 200, 30);
    chkReferencia = filtro(selecao, "chkReferencia", u("Referência"), {edtReferencia});
    linha(chkReferencia, {edtReferencia});
    edtLocaliz = edita(selecao, "edtLocaliz", 120, 10);
    maiusculas(edtLocaliz);
    chkLocaliz = filtro(selecao, "chkLocaliz", u("Localização"), {edtLocaliz});
    linha(chkLocaliz, {edtLocaliz});
    edtPis = lista(selecao, "edtPis", {}, 220);
    chkPiscofins = filtro(selecao, "chkPiscofins", u("Tributação de PIS e COFINS"), {edtPis});
    linha(chkPiscofins, {edtPis});
    edtIcmsNfce = lista(selecao, "edtIcmsNfce", {}, 220);
    chkIcmNfce = filtro(selecao, "chkIcmNfce", u("Tributação de ICMS para NFCE"), {edtIcmsNfce}, false);
    linha(chkIcmNfce, {edtIcmsNfce});
    edtIcmNfe = lista(selecao, "edtIcmNfe", {}, 220);
    chkicmNfe = filtro(selecao, "chkicmNfe", u("Tributação de ICMS para NFE"), {edtIcmNfe}, false);
    linha(chkicmNfe, {edtIcmNfe});
    edtCod = edita(selecao, "edtCod", 60, 9);
    chkCod = filtro(selecao, "chkCod", u("Ver somente estoque da empresa"), {edtCod});
    linha(chkCod, {edtCod});
    // Taken after linha, when the field sits in the row widget made by emLinha. padroes hides that
    // widget; read earlier, the parent would be the whole selection box.
    m_linhaEmpresa = edtCod->parentWidget();
    rbAtivos = opcao(selecao, "rbAtivos", u("Ativos"));
    rbInativos = opcao(selecao, "rbInativos", u("Inativos"));
    par(selecao, {rbAtivos, rbInativos});
    rbAtivos->setChecked(true);
    chkProAtivos = filtro(selecao, "chkProAtivos", u("Produtos"), {rbAtivos, rbInativos});
    linha(chkProAtivos, {rbAtivos, rbInativos});
    rMarcados = opcao(selecao, "rMarcados", u("Produtos marcados"));
    rDesmarcados = opcao(selecao, "rDesmarcados", u("Produtos desmarcados"));
    par(selecao, {rMarcados, rDesmarcados});
    rMarcados->setChecked(true);
    chkProEstoque = filtro(selecao, "chkProEstoque", u("Produto de estoque"), {rMarcados, rDesmarcados});
    {
        // One above the other: side by side they do not fit the column.
        auto* w = new QWidget(selecao);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // The pair stays exclusive after the move because the button group made by par ties the
        // two together, not their parent.
        rMarcados->setParent(w);
        rDesmarcados->setParent(w);
        v->addWidget(rMarcados);
        v->addWidget(rDesmarcados);
        g->addWidget(chkProEstoque, l, 0, Qt::AlignTop);
        g->addWidget(w, l++, 1);
    }
    g->setRowStretch(l, 1);
    colunas->addWidget(selecao, 1);

    // ---- the book and the plain filters ----
    auto* direita = new QVBoxLayout;
    auto* livro = new QGroupBox(u("Livro"), this);
    auto* fl = new QFormLayout(livro);
    fl->setVerticalSpacing(3);
    edtPI = edita(livro, "edtPI", 60, 6);
    fl->addRow(u("Página inicial do livro"), edtPI);
    edtVl = edita(livro, "edtVl", 110, 18);
    fl->addRow(u("Valor inicial do livro"), edtVl);
    edtVlrFinal = edita(livro, "edtVlrFinal", 110, 18);
    fl->addRow(u("Valor final do livro"), edtVlrFinal);
    edtDL = edita(livro, "edtDL", 95, 10);
    fl->addRow(u("Data do livro "), edtDL);
    edtDataRetro = edita(livro, "edtDataRetro", 95, 10);
    chkDataRetro = filtro(livro, "chkDataRetro", u("Data retroativa"), {edtDataRetro});
    fl->addRow(chkDataRetro, edtDataRetro);
    chkLog_Not = new QCheckBox(u("Nao processar movimento do log de estoque"), livro);
    chkLog_Not->setObjectName(QStringLiteral("chkLog_Not"));
    chkLog_Not->setVisible(false);
    fl->addRow(chkLog_Not);
    // Shown only with a retroactive date. A tick left on it while hidden has no effect, because
    // leOpcoes reads it only when chkDataRetro is marked.
    connect(chkDataRetro, &QCheckBox::toggled, this, [this](bool on) { chkLog_Not->setVisible(on); });
    chkEst2 = new QCheckBox(u("Considerar estoque 2"), livro);
    chkEst2->setObjectName(QStringLiteral("chkEst2"));
    fl->addRow(chkEst2);
    chkGravaBlocoK = new QCheckBox(u("Gravar estoque Bloco K"), livro);
    chkGravaBlocoK->setObjectName(QStringLiteral("chkGravaBlocoK"));
    fl->addRow(chkGravaBlocoK);
    SpeedButton1 = new QToolButton(livro);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(u("Termo de abertura/encerramento"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TMrgMercadoriasInventarioBD::SpeedButton1Click);
    fl->addRow(SpeedButton1);
    direita->addWidget(livro);
    auto* simples = new QGroupBox(this);
    auto* vs = new QVBoxLayout(simples);
    vs->setSpacing(2);
    auto marca = [&](const char* nome, const QString& legenda) {
        auto* k = new QCheckBox(legenda, simples);
        k->setObjectName(QLatin1String(nome));
        vs->addWidget(k);
        return k;
    };
    rdTotal = marca("rdTotal", u("Imprimir somente totalizador"));
    chkValoresMenorZero = marca("chkValoresMenorZero", u("Considerar valores <0"));
    vs->addSpacing(6);
    chkVlrVenda = marca("chkVlrVenda", u("Valor de venda > 0"));
    chkVenda0 = marca("chkVenda0", u("Valor de venda = 0"));
    chkMinimo = marca("chkMinimo", u("Quantidade estoque  < quantidade  mínima"));
    chkCodGer = marca("chkCodGer", u("Códigos gerados"));
    direita->addWidget(simples);
    llblcod = new QLabel(this);
    llblcod->setObjectName(QStringLiteral("llblcod"));
    direita->addWidget(llblcod);
    direita->addStretch();
    colunas->addLayout(direita);

    // ---- the save-reason panel, over the selection while it waits ----
    PanOp = new QFrame(this);
    // In no layout: resizeEvent and ofereceGravacoes lay it over the selection box, and the filled
    // background hides the filters under it.
    PanOp->setObjectName(QStringLiteral("PanOp"));
    PanOp->setFrameShape(QFrame::Panel);
    PanOp->setAutoFillBackground(true);
    auto* po = new QVBoxLayout(PanOp);
    po->addWidget(new QLabel(u("Escolha a opção de gravação:"), PanOp));
    // The numbers in the captions must agree with the list in BitBtn1Click, which derives the
    // reason from a button's position there.
    rdMotivo1 = opcao(PanOp, "rdMotivo1", u("01 - No final do Periodo"));
    rdMotivo2 = opcao(PanOp, "rdMotivo2", u("02 - Na mudança de forma de tributação"));
    rdMotivo3 = opcao(PanOp, "rdMotivo3", u("03 - Na solicitação de baixa, paralisação e outros"));
    rdMotivo4 = opcao(PanOp, "rdMotivo4", u("04 - Na alteração do regime de pagamento"));
    rdMotivo5 = opcao(PanOp, "rdMotivo5", u("05 - Por determinação do fisco"));
    par(PanOp, {rdMotivo1, rdMotivo2, rdMotivo3, rdMotivo4, rdMotivo5});
    for (QRadioButton* r : {rdMotivo1, rdMotivo2, rdMotivo3, rdMotivo4, rdMotivo5})
        po->addWidget(r);
    rdMotivo1->setChecked(true);
    rdMotivo1->setEnabled(false);
    BitBtn1 = new QPushButton(u("Confirmar"), PanOp);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TMrgMercadoriasInventarioBD::BitBtn1Click);
    po->addWidget(BitBtn1, 0, Qt::AlignLeft);
    po->addStretch();
    PanOp->setVisible(false);

    edtCod1->setText(QStringLiteral("0"));
    edtCod2->setText(QStringLiteral("0"));
    chkProAtivos->setChecked(true);
    edtPI->setText(QStringLiteral("2"));
    edtVl->setText(valor(vk::Decimal(0)));
    edtVlrFinal->setText(valor(vk::Decimal(0)));
    resize(1366, 720);
}

// Caches whether stock is kept per company, hides or shows that filter row accordingly, and
// reloads the lists. leOpcoes and empresa go by the cached value, so a changed setting takes
// effect only when this runs again.
void TMrgMercadoriasInventarioBD::padroes()
{
    m_estoqueEmpresa = sim(m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque")));
    chkCod->setVisible(m_estoqueEmpresa);
    m_linhaEmpresa->setVisible(m_estoqueEmpresa);
    edtDL->setText(vk::relatorios::data(QDate::currentDate()));
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    recarrega(edtPis, itens(db, QStringLiteral("select COD_TRIB, DESC_TRIB from TRIBUTOS_PC order by DESC_TRIB")));
    // One table serves both ICMS lists, told apart by tipo_imp: 'NFE' rows go to edtIcmNfe and
    // 'NFCE' rows to edtIcmsNfce.
    recarrega(edtIcmNfe, itens(db, QStringLiteral("Select COD_TRIB, DESC_TRIB from TRIBUTOS_ICM where tipo_imp='NFE' order by DESC_TRIB")));
    recarrega(edtIcmsNfce, itens(db, QStringLiteral("Select COD_TRIB, DESC_TRIB from TRIBUTOS_ICM where Tipo_imp='NFCE' order by Desc_trib")));
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
}

void TMrgMercadoriasInventarioBD::resizeEvent(QResizeEvent* e)
{
    JanelaRelatorio::resizeEvent(e);
    if (PanOp && m_selecao)
        PanOp->setGeometry(QRect(m_selecao->mapTo(this, QPoint(0, 0)), m_selecao->size()));
}

// Called with true for the two choices that do not use the by-product or by-department model,
// which hides grpModelo. Of these two only rdVlrTotalEstoque opens pnlEstoque; with rdEstoqueST
// both are hidden.
void TMrgMercadoriasInventarioBD::valoracaoClicada(bool totais)
{
    grpModelo->setVisible(!totais);
    pnlEstoque->setVisible(totais && rdVlrTotalEstoque->isChecked());
}

void TMrgMercadoriasInventarioBD::SpeedButton1Click()
{
    TfrmTermoAbe termo(m_ctx, m_rdp, this);
    termo.cobre(*this);
    vk::ui::execModal(termo);
}

// Turns the fields into the filter f and the book options o. It stops at the first refused value
// and returns false; f and o may then be half filled and must not be used. The product filters are
// checked first, by leCamposMercadorias, and the book's own fields after them.
bool TMrgMercadoriasInventarioBD::leOpcoes(FiltroMercadorias& f, OpcoesLivro& o)
{
    auto recusa = [&](QLineEdit* e, const QString& texto) {
        avisa(texto);
        e->setFocus();
        return false;
    };
    // Filled by position, and many neighbours have the same type: two swapped edits would still
    // compile and filter by the wrong field. Keep this list in the order the type expects.
    const mercadorias::CamposMercadorias campos{chkCodRed,     chkNumero,     chkBarras,      chkDiferente, chkNome,      chkDepartamento,
                                                chkDepartComposta, chksetor,  chkFornecedor,  chkPiscofins, chkIcmNfce,   chkicmNfe,
                                                chkReferencia, chkLocaliz,    chkProEstoque,  chkProAtivos, edtCod1,      edtCod2,
                                                edtCodBar,     edtBar2,       edtcodbarras,   edtDiferente, edtNome,      edtNomeDepart,
                                                edtReferencia, edtLocaliz,    edtSetor,       edtFornecedor, edtPis,      edtIcmsNfce,
                                                edtIcmNfe,     rMarcados,     rbAtivos};
    if (!mercadorias::leCamposMercadorias(campos, departamentos(), f, [this](const QString& t) { avisa(t); }))
        return false;
    f.vendaPositiva = chkVlrVenda->isChecked();
    f.vendaZero = chkVenda0->isChecked();
    f.minimo = chkMinimo->isChecked();
    f.codigosGerados = chkCodGer->isChecked();
    f.ordem = rdCodigoBar->isChecked() ? Ordem::CodigoBarras
              : rdNomeMer->isChecked() ? Ordem::Nome
              : rdReferencia->isChecked() ? Ordem::Referencia
                                          : Ordem::CodigoReduzido;

    // The filter row is hidden when stock is not kept per company, so the setting is tested along
    // with the tick; a tick nobody can see must not limit the report.
    if (m_estoqueEmpresa && chkCod->isChecked()) {
        const auto e = inteiroDigitado(edtCod->text());
        if (!e)
            return recusa(edtCod, u("Ver somente estoque da empresa: informe o código da empresa em números inteiros."));
        o.empresa = *e;
    }
    // The empty result is tested before the value, since *pagina may be read only when a number
    // was typed. 0 is refused just like text; 1 is the lowest page.
    const auto pagina = inteiroDigitado(edtPI->text());
    if (!pagina || *pagina < 1)
        return recusa(edtPI, u("Página inicial do livro: informe um número inteiro a partir de 1."));
    o.paginaInicial = *pagina;
    const auto inicial = valorDigitado(edtVl->text());
    if (!inicial)
        return recusa(edtVl, u("Valor inicial do livro: informe um valor com até duas casas decimais."));
    o.valorInicial = *inicial;
    const auto final_ = valorDigitado(edtVlrFinal->text());
    if (!final_)
        return recusa(edtVlrFinal, u("Valor final do livro: informe um valor com até duas casas decimais."));
    o.valorFinal = *final_;
    const auto dataLivro = dataDigitada(edtDL->text());
    if (!dataLivro)
        return recusa(edtDL, u("Data do livro: informe uma data válida no formato dd/mm/aaaa."));
    o.dataLivro = *dataLivro;
    // With the tick off, whatever is left in edtDataRetro is not checked, and the two retroactive
    // options keep their defaults.
    if (chkDataRetro->isChecked()) {
        const auto d = dataDigitada(edtDataRetro->text());
        if (!d)
            return recusa(edtDataRetro, u("Data retroativa: informe uma data válida no formato dd/mm/aaaa."));
        o.dataRetroativa = *d;
        o.semAjustes = chkLog_Not->isChecked();
    }
    o.estoque2 = chkEst2->isChecked();
    o.somenteTotalizador = rdTotal->isChecked();
    o.negativos = chkValoresMenorZero->isChecked();
    // CustoMedio is the fallback, so it holds for rdInventario and also for rdVlrTotalEstoque and
    // rdEstoqueST, which are told apart by the model below.
    o.valoracao = rdVlrCompra->isChecked()      ? Valoracao::CompraOriginal
                  : rdvlrCompraEnc->isChecked() ? Valoracao::CompraEncargos
                  : rdVlrVenda->isChecked()     ? Valoracao::Venda
                  : rdStRetido->isChecked()     ? Valoracao::StRetido
                                                : Valoracao::CustoMedio;
    // The two special models are tested first, because a choice stays marked in the hidden
    // grpModelo and would otherwise win: with rdEstoqueST and rdProduto both marked the result is
    // EncerramentoSt.
    o.modelo = rdVlrTotalEstoque->isChecked() ? ModeloLivro::Totais
               : rdEstoqueST->isChecked()     ? ModeloLivro::EncerramentoSt
               : rdProduto->isChecked()       ? ModeloLivro::PorTributacao
                                              : ModeloLivro::PorDepartamento;
    o.estoqueTotais = rdEstoque2->isChecked() ? EstoqueTotais::Estoque2 : EstoqueTotais::Estoque;
    o.custoTotais = rdCustoCompra->isChecked() ? CustoTotais::Compra : rdCustoMedio->isChecked() ? CustoTotais::CustoMedio : CustoTotais::CompraEncargos;
    o.vendaTotais = rdVenda2->isChecked() ? VendaTotais::Venda2 : rdVendaMinimo->isChecked() ? VendaTotais::Minimo : VendaTotais::Venda;
    return true;
}

// Gives the company for the saved records: the typed one if the per-company filter is on and holds
// a whole number, otherwise the one from Load_Cod_Empresa, or 0 when no functions object is in
// use. It reads the field as it stands, so ofereceGravacoes calls it once and keeps the result.
int TMrgMercadoriasInventarioBD::empresa() const
{
    if (m_estoqueEmpresa && chkCod->isChecked())
        if (const auto e = inteiroDigitado(edtCod->text()))
            return *e;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    return f ? f->Load_Cod_Empresa().toInt() : 0;
}

// Runs the report and then the save questions. A refused field returns before PanOp is closed, so
// a save that was waiting there can still be confirmed with its own lines. Once the options are
// accepted, that waiting save is given up, even if the printing then fails.
void TMrgMercadoriasInventarioBD::executa(bool planilha)
{
    // "Excel" with only the totals produces nothing.
    if (planilha && rdTotal->isChecked())
        return;
    FiltroMercadorias f;
    OpcoesLivro o;
    if (!leOpcoes(f, o))
        return;
    // A new run replaces the lines a waiting reason panel would have saved.
    PanOp->setVisible(false);
    // Dropped together with the panel, so a Bloco K question still pending from the earlier run is
    // not asked for this one.
    m_blocoKDepois = false;
    const bool sped = sim(m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("s_p_c_chkSpedFiscal")));
    o.coletaLivro = sped;
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    // Two pairs of database and transaction in a fixed order, the report connection first. The
    // lambda holds its own copy of the sector text, empty when there is no sector filter, and
    // answers false for any department when no functions object is in use.
    FonteLivro fonte{{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg},
                     {m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo},
                     [funcoes, setor = f.setor.value_or(QString())](int dep) {
                         return funcoes && funcoes->pesquisaSetor(QString::number(dep), setor);
                     }};
    ResultadoLivro r;
    {
        // The inner block ends the Molde before any save question opens. A null sheet pointer
        // stands for a printed run.
        Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
        preparaMolde(m);
        if (!imprimeLivro(m, fonte, o, f, r))
            return;
    }
    m_linhas = r.linhas;
    ofereceGravacoes(o, planilha, sped);
}

// Without a dialogue object the answer is no, so nothing is saved that the user has not confirmed.
bool TMrgMercadoriasInventarioBD::pergunta(const QString& texto)
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    return d && d->Confirma(texto, u("Pergunta"), 12);
}

void TMrgMercadoriasInventarioBD::mensagem(const QString& texto)
{
    if (Tger_uteis* d = m_ctx.dialogosEmUso())
        d->Confirma(texto, u("Mensagem"), 3);
}

// Runs one save: escreve gets the record interface of a new Operacao, and the success text appears
// only if gravou returns true. A DbError from the writing or from gravou is shown as a failed
// save; other exceptions pass on to the caller. Nothing is returned, so callers go on in the same
// way after a failure. The template's body is here, so only code in this file can instantiate it.
template <class F>
void TMrgMercadoriasInventarioBD::salva(F&& escreve, const QString& sucesso)
{
    try {
        Operacao op(m_ctx);
        escreve(op.aplicativo());
        if (!Tger_uteis::gravou(op))
            return;
    } catch (const vk::db::DbError&) {
        Tger_uteis::mostraFalhaGravacao(QString());
        return;
    }
    // op belongs to the try block and is already destroyed here, so no Operacao is held while the
    // message waits for the user.
    mensagem(sucesso);
}

// Decides which saves to offer after a run. Year, month and company are fixed first, because a
// save may wait in PanOp while the fields change. For a printed book dated in December the
// inventory is written at once with reason 1; for one dated in June the panel opens and the method
// returns. Answering no leads on to the Bloco K question if that applies.
void TMrgMercadoriasInventarioBD::ofereceGravacoes(const OpcoesLivro& o, bool planilha, bool sped)
{
    m_ano = ParteDaData(QStringLiteral("ANO"), o.dataLivro);
    m_mes = ParteDaData(QStringLiteral("MES"), o.dataLivro);
    m_empresa = empresa();
    const bool livro = o.modelo == ModeloLivro::PorTributacao || o.modelo == ModeloLivro::PorDepartamento;
    const bool blocoK = sped && chkGravaBlocoK->isChecked() && !planilha && o.modelo != ModeloLivro::Totais;
    // pergunta stands last in the condition, so the user is asked only when the other tests hold.
    if (sped && !planilha && livro &&
        pergunta(u("Deseja gravar o invetário do estoque referente ao mês ") + QString::number(m_mes) + u(" ano ") + QString::number(m_ano))) {
        if (m_mes == 12) {
            salva([&](RecordApi& api) { escreveInventario(api, m_linhas, m_ano, m_mes, m_empresa, 1); }, u("Inventário gravado com sucesso."));
        } else {
            // The reason is taken first; the Bloco K question follows its confirmation.
            for (QRadioButton* r : {rdMotivo2, rdMotivo3, rdMotivo4, rdMotivo5})
                r->setChecked(false);
            rdMotivo1->setChecked(true);
            // Placed again here because the selection box can shift without a window resize, for
            // instance when pnlEstoque opens in the left column.
            PanOp->setGeometry(QRect(m_selecao->mapTo(this, QPoint(0, 0)), m_selecao->size()));
            PanOp->raise();
            PanOp->setVisible(true);
            rdMotivo2->setFocus();
            // Kept for BitBtn1Click, since this method returns before it reaches the Bloco K
            // question.
            m_blocoKDepois = blocoK;
            return;
        }
    }
    if (o.modelo == ModeloLivro::EncerramentoSt) {
        if (pergunta(u("Deseja gravar o estoque Substituicao Tributaria Mes=01/2020")))
            salva([&](RecordApi& api) { escreveEncerramentoSt(api, m_linhas, m_empresa); },
                  u("Estoque Substituicao Tributaria gravado com sucesso."));
        return;
    }
    if (blocoK)
        perguntaBlocoK();
}

// Asks and saves for the month and year kept in the members, either straight after the run or
// after the reason panel has been confirmed.
void TMrgMercadoriasInventarioBD::perguntaBlocoK()
{
    if (pergunta(u("Deseja gravar o estoque do Bloco K referente ao mês ") + QString::number(m_mes) + u(" ano ") + QString::number(m_ano)))
        salva([&](RecordApi& api) { escreveBlocoK(api, m_linhas, m_ano, m_mes, m_empresa); }, u("Estoque Bloco K gravado com sucesso."));
}

// Ends the wait begun in ofereceGravacoes. The reason is the button's position plus one, so
// rdMotivo3 at index 2 gives 3. Lines, year, month and company are those of the run that opened
// the panel.
void TMrgMercadoriasInventarioBD::BitBtn1Click()
{
    int motivo = 0;
    const QList<QRadioButton*> botoes{rdMotivo1, rdMotivo2, rdMotivo3, rdMotivo4, rdMotivo5};
    for (int i = 0; i < botoes.size(); ++i)
        if (botoes[i]->isChecked())
            motivo = i + 1;
    if (motivo == 0) {
        mensagem(u("Marque uma opção."));
        return;
    }
    // Hidden before the save, so a second click on the button cannot write the same lines again.
    PanOp->setVisible(false);
    salva([&](RecordApi& api) { escreveInventario(api, m_linhas, m_ano, m_mes, m_empresa, motivo); }, u("Inventário gravado com sucesso."));
    // Cleared before asking, so the question comes once per run. It follows the inventory save
    // whatever its outcome, as salva shows a database failure itself and returns nothing.
    if (m_blocoKDepois) {
        m_blocoKDepois = false;
        perguntaBlocoK();
    }
}

