#include "PaginaCompostos.h"

#include "registers/products/rules/FichaComposta.h"
#include "registers/common/frmCadastroPadrao.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ItemGrid.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

PaginaCompostos::PaginaCompostos(const Contexto& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet1"));
    vk::compostos::criaLista(lista);
    pnlTolBarTitulo2 = new QFrame(this);
    pnlTolBarTitulo2->setObjectName(QStringLiteral("pnlTolBarTitulo2"));
    // The five steps in a row, the cancel and the undo under them.
    auto* linhas = new QVBoxLayout(pnlTolBarTitulo2);
    linhas->setContentsMargins(2, 2, 2, 2);
    auto* barra = new QHBoxLayout;
    auto* barra2 = new QHBoxLayout;
    linhas->addLayout(barra);
    linhas->addLayout(barra2);
    auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(pnlTolBarTitulo2);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(28);
        barra->addWidget(b);
        return b;
    };
    LoadListAcompostos = botao("LoadListAcompostos", QStringLiteral("1 - Listar mercadorias compostas"),
                               QStringLiteral("Buscar lista de mercadoria composta"));
    btnAtualizaCustoComposto = botao("btnAtualizaCustoComposto", QStringLiteral("2 - Atualizar valores de custo"),
                                     QStringLiteral("Atualizar valor de custo mercadoria composta"));
    btnGravaCustoComposto = botao("btnGravaCustoComposto", QStringLiteral("3 - Gravar valores de custo"),
                                  QStringLiteral("Gravar valor de custo mercadoria composta"));
    btnAtualizaVlrVendaComposto = botao("btnAtualizaVlrVendaComposto", QStringLiteral("4 - Corrigir valores de venda"),
                                        QStringLiteral("Corrigir os valores de venda"));
    btnGravaVlrVendaComposto = botao("btnGravaVlrVendaComposto", QStringLiteral("5 - Gravar valores"),
                                     QStringLiteral("Gravar alteraçoes dos preços no cadastro das mercadorias"));
    barra->addStretch();
    std::swap(barra, barra2);
    btnCancelaOperacao = botao("btnCancelaOperacao", QStringLiteral("Cancelar operacao"), QStringLiteral("Cancelar operação"));
    btndesfazComposto1 = botao("btndesfazComposto1", QStringLiteral("Desfazer operação"), QStringLiteral("Desfazer operação"));
    barra->addStretch();

    gridProdutoComposto = new vk::ui::ItemGrid(this);
    gridProdutoComposto->setObjectName(QStringLiteral("gridProdutoComposto"));
    gridProdutoComposto->setAllowInsert(false);
    gridProdutoComposto->setAllowDelete(false);
    gridProdutoComposto->setDataSet(&lista);
    gridProdutoComposto->setGridColumns({{QStringLiteral("Código reduzido"), QStringLiteral("cod_red"), 95, true, {}},
                                         {QStringLiteral("Código de barras"), QStringLiteral("cod_bar"), 110, true, {}},
                                         {QStringLiteral("Produto"), QStringLiteral("nom_mer"), 220, true, {}},
                                         {QStringLiteral("Estoque"), QStringLiteral("qtd_est"), 80, true, {}},
                                         {QStringLiteral("Valor Custo Ant."), QStringLiteral("vlr_com"), 110, true, {}},
                                         {QStringLiteral("Valor Custo Atualizado"), QStringLiteral("vlr_com_at"), 140, false, {}},
                                         {QStringLiteral("Valor de venda"), QStringLiteral("vlr_ven1"), 110, false, {}},
                                         {QStringLiteral("Valor de venda 2"), QStringLiteral("vlr_ven2"), 110, false, {}},
                                         {QStringLiteral("Valor de venda mínimo"), QStringLiteral("vlr_min"), 140, false, {}}});
    gridProdutoComposto->setNumberFormat(TfrmCadastroPadrao::formatoNumeros()); // "#0.000": the list's three decimals
    auto* v = new QVBoxLayout(this);
    v->addWidget(pnlTolBarTitulo2);
    v->addWidget(gridProdutoComposto, 1);

    connect(LoadListAcompostos, &QToolButton::clicked, this, &PaginaCompostos::LoadListAcompostosClick);
    connect(btnAtualizaCustoComposto, &QToolButton::clicked, this, &PaginaCompostos::btnAtualizaCustoCompostoClick);
    connect(btnGravaCustoComposto, &QToolButton::clicked, this, &PaginaCompostos::btnGravaCustoCompostoClick);
    connect(btnAtualizaVlrVendaComposto, &QToolButton::clicked, this, &PaginaCompostos::btnAtualizaVlrVendaCompostoClick);
    connect(btnGravaVlrVendaComposto, &QToolButton::clicked, this, &PaginaCompostos::btnGravaVlrVendaCompostoClick);
    connect(btnCancelaOperacao, &QToolButton::clicked, this, &PaginaCompostos::btnCancelaOperacaoClick);
    connect(btndesfazComposto1, &QToolButton::clicked, this, &PaginaCompostos::btndesfazComposto1Click);
    botoesGradeComposto(0);
    btndesfazComposto1->setEnabled(false);
}

void PaginaCompostos::botoesGradeComposto(int estado)
{
    LoadListAcompostos->setEnabled(estado == 0);
    btnAtualizaCustoComposto->setEnabled(estado == 1);
    btnGravaCustoComposto->setEnabled(estado == 1);
    btnAtualizaVlrVendaComposto->setEnabled(estado == 2);
    btnGravaVlrVendaComposto->setEnabled(estado == 2);
    btnCancelaOperacao->setEnabled(estado != 0);
    if (estado != 1) // after step 1 the undo keeps its state
        btndesfazComposto1->setEnabled(false);
}

QString PaginaCompostos::colunaCusto()
{
    const QString c = vk::produto::colunaCustoFicha(m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(QStringLiteral("edtMerCampoPro_Comp"))
                                                                 : QString());
    if (c.isEmpty())
        m_ctx.dialogosEmUso()->Confirma(QStringLiteral("O custo das mercadorias compostas não está configurado: informe 1, 2 ou 3 em "
                                           "\"Campo de custo para produto composto\" na configuração geral."),
                            QStringLiteral("Mensagem"), 3);
    return c;
}

bool PaginaCompostos::pergunta(const QString& texto)
{
    return m_ctx.dialogosEmUso()->Confirma(texto, QStringLiteral("Pergunta"), 12);
}

void PaginaCompostos::aviso(const QString& texto)
{
    m_ctx.dialogosEmUso()->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

bool PaginaCompostos::grava(const std::function<void(TdtmAplicativo&)>& passo)
{
    return TfrmCadastroPadrao::gravaEmOperacao(m_ctx, [&](Operacao& op) { passo(op.aplicativo()); });
}

void PaginaCompostos::esvaziaLista()
{
    gridProdutoComposto->cancelRow();
    lista.EmptyDataSet();
    gridProdutoComposto->refresh();
}

void PaginaCompostos::LoadListAcompostosClick()
{
    const QString coluna = colunaCusto();
    if (coluna.isEmpty())
        return;
    gridProdutoComposto->cancelRow();
    vk::compostos::listaCompostos(m_ctx.modAplicativo(), lista, coluna);
    gridProdutoComposto->refresh();
    botoesGradeComposto(1);
}

void PaginaCompostos::btnAtualizaCustoCompostoClick()
{
    desfazer.clear();
    if (!pergunta(QStringLiteral("Atualizar valor de custos da configuração das mercadorias compostas ?")))
        return;
    const QString coluna = colunaCusto();
    if (coluna.isEmpty())
        return;
    gridProdutoComposto->cancelRow();
    QList<vk::compostos::Desfazer> antes;
    // The list's new costs go back with the sheets when the operation fails.
    QVariantList custos;
    for (int r = 0; r < lista.RecordCount(); ++r)
        custos << lista.valueAt(r, lista.fieldIndex(QStringLiteral("vlr_com_at")));
    const int casas = m_ctx.modAplicativo().CasasDecimaisVenda;
    if (!grava([&](TdtmAplicativo& a) { antes = vk::compostos::atualizaFichas(a, lista, coluna, casas); })) {
        for (int r = 0; r < custos.size(); ++r) {
            lista.setRecNo(r + 1);
            lista.Edit();
            lista.FieldByName(QStringLiteral("vlr_com_at")).setValue(custos[r]);
            lista.Post();
        }
        gridProdutoComposto->refresh();
        return;
    }
    desfazer = antes;
    gridProdutoComposto->refresh();
    aviso(QStringLiteral("Valores gravados na configuração das mercadorias compostas"));
    btnAtualizaCustoComposto->setEnabled(false);
    btndesfazComposto1->setEnabled(true);
}

void PaginaCompostos::btnGravaCustoCompostoClick()
{
    if (!gridProdutoComposto->postRow()) // the cost being typed is the one written
        return;
    if (!pergunta(QStringLiteral("Atualizar valor de custos da mercadoria composta ?")))
        return;
    const QString coluna = colunaCusto();
    if (coluna.isEmpty())
        return;
    if (!grava([&](TdtmAplicativo& a) { vk::compostos::gravaCustos(a, lista, coluna); }))
        return;
    aviso(QStringLiteral("Valores gravados no cadastro das mercadorias compostas"));
    botoesGradeComposto(2);
}

void PaginaCompostos::btnAtualizaVlrVendaCompostoClick()
{
    if (!gridProdutoComposto->postRow())
        return;
    if (!pergunta(QStringLiteral("Atualizar valores de venda da mercadoria composta ?")))
        return;
    vk::compostos::corrigeVendas(m_ctx.modAplicativo(), lista, vk::produto::regraDaLoja(m_ctx));
    gridProdutoComposto->refresh();
}

void PaginaCompostos::btnGravaVlrVendaCompostoClick()
{
    if (!gridProdutoComposto->postRow())
        return;
    if (!pergunta(QStringLiteral("Confirma gravação de valores ao cadastro de mercadorias ?")))
        return;
    if (!grava([&](TdtmAplicativo& a) { vk::compostos::gravaVendas(a, lista); }))
        return;
    aviso(QStringLiteral("Valores gravados no cadastro das mercadorias"));
    botoesGradeComposto(0);
}

void PaginaCompostos::btndesfazComposto1Click()
{
    if (!pergunta(QStringLiteral("Desfazer operação do valor de custos?")))
        return;
    if (!grava([&](TdtmAplicativo& a) { vk::compostos::desfaz(a, desfazer); }))
        return;
    desfazer.clear();
    botoesGradeComposto(0);
    esvaziaLista();
}

void PaginaCompostos::btnCancelaOperacaoClick()
{
    if (!pergunta(QStringLiteral("Cancelar operação ?")))
        return;
    botoesGradeComposto(0);
    esvaziaLista();
}
