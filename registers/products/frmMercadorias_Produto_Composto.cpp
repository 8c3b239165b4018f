#include "frmMercadorias_Produto_Composto.h"

#include "EntradasEstoque.h"
#include "registers/common/frmCadastroPadrao.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/Align.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using Align = vk::ui::Align;
using vk::Decimal;

namespace {

const QString kChaveForm = QStringLiteral("frmMercadorias_Produto_Composto");
const QString kPalavraFicha = QStringLiteral("ficha de produto composto");

QFrame* painel(QWidget* pai, const char* nome, Align a, int altura)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    p->resize(p->width(), altura);
    vk::ui::setAlign(p, a);
    return p;
}

QLineEdit* campo(QWidget* pai, const char* nome, const QString& rotulo, int x, int y, int largura)
{
    auto* l = new QLabel(rotulo, pai);
    l->setGeometry(x, y, largura, 16);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x, y + 16, largura, 24);
    return e;
}

// "#0.00": two decimals with the user's decimal separator, no grouping.
QString doisDecimais(const Decimal& v)
{
    return v.round(2).toString().replace(QLatin1Char('.'), TfrmCadastroPadrao::formatoNumeros().decimal);
}

} // namespace

TfrmMercadorias_Produto_Composto::TfrmMercadorias_Produto_Composto(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent)
    : QDialog(parent), m_aplicativo(aplicativo), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmMercadorias_Produto_Composto"));
    m_colunaCusto = vk::produto::colunaCustoFicha(m_ctx.atual(&Contexto::config) ? m_ctx.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("edtMerCampoPro_Comp"))
                                                              : QString());
    using vk::db::FieldType;
    tblItensTemp.addField(QStringLiteral("Cod_Mer"), FieldType::Integer);
    tblItensTemp.addField(QStringLiteral("Qtd_Ord"), FieldType::Numeric, 18, 3);
    tblItensTemp.addField(QStringLiteral("Vlr_Uni"), FieldType::Numeric, 15, 2);
    tblItensTemp.addField(QStringLiteral("Sub_Tot"), FieldType::Numeric, 15, 2);
    tblItensTemp.addField(QStringLiteral("Nome_Mer"), FieldType::String, 40);
    tblItensTemp.addField(QStringLiteral("COD_BAR"), FieldType::String, 30);
    tblItensTemp.addField(QStringLiteral("VLR_CUSTO"), FieldType::Numeric, 15, 2);
    tblItensTemp.addField(QStringLiteral("uni_mer"), FieldType::String, 5);
    tblItensTemp.addField(QStringLiteral("cod_composto"), FieldType::Integer);
    tblItensTemp.CreateDataSet();
    montaJanela();
}

void TfrmMercadorias_Produto_Composto::montaJanela()
{
    resize(900, 600);
    tolBar = painel(this, "tolBar", Align::Top, 30);
    auto* pnlItem = painel(this, "pnlItem", Align::Top, 96);
    tolBar_de_baixo = painel(this, "tolBar_de_baixo", Align::Bottom, 33);
    grid = new vk::ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataSet(&tblItensTemp);
    grid->setGridColumns({{QStringLiteral("Codigo"), QStringLiteral("Cod_Mer"), 70, true, {}},
                          {QStringLiteral("Produto"), QStringLiteral("Nome_Mer"), 330, true, {}},
                          {QStringLiteral("Unidade"), QStringLiteral("uni_mer"), 60, true, {}},
                          {QStringLiteral("Quantidade"), QStringLiteral("Qtd_Ord"), 100, true, {}},
                          {QStringLiteral("Custo"), QStringLiteral("VLR_CUSTO"), 100, true, {}},
                          {QStringLiteral("Sub total"), QStringLiteral("Sub_Tot"), 100, true, {}}});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    vk::ui::setAlign(grid, Align::Client);

    auto botao = [this](QWidget* pai, const char* nome) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnVoltar = botao(tolBar, "btnVoltar");
    btnSalvarFicha = botao(tolBar, "btnSalvarFicha");
    btnEliminarFicha = botao(tolBar, "btnEliminarFicha");
    btnIncluir = botao(tolBar, "btnIncluir");
    btnEditar = botao(tolBar, "btnEditar");
    btnEliminarItem = botao(tolBar, "btnEliminarItem");
    btnSalvarItem = botao(tolBar, "btnSalvarItem");
    btnCancela = botao(tolBar, "btnCancela");
    btnSomarCustos = botao(tolBar, "btnSomarCustos");
    btnAtualizaCustos = botao(tolBar, "btnAtualizaCustos");
    btnImprimir = botao(tolBar, "btnImprimir");
    btnPrimeiro = botao(tolBar_de_baixo, "btnPrimeiro");
    btnAnterior = botao(tolBar_de_baixo, "btnAnterior");
    btnProximo = botao(tolBar_de_baixo, "btnProximo");
    btnUltimo = botao(tolBar_de_baixo, "btnUltimo");
    lblProducao = new QLabel(QString::fromUtf8("Produção:"), tolBar);
    lblProducao->setObjectName(QStringLiteral("lblProducao"));
    edtProducao = new QSpinBox(tolBar);
    edtProducao->setObjectName(QStringLiteral("edtProducao"));
    edtProducao->setRange(1, 999999);
    chkImprimirComValor = new QCheckBox(QStringLiteral("Imprimir com valor"), tolBar);
    chkImprimirComValor->setObjectName(QStringLiteral("chkImprimirComValor"));

    edtCodBarras = campo(pnlItem, "edtCodBarras", QString::fromUtf8("Código de barras / Nome"), 8, 2, 200);
    edtReferencia = campo(pnlItem, "edtReferencia", QString::fromUtf8("Referência"), 214, 2, 110);
    edtCodReduzido = campo(pnlItem, "edtCodReduzido", QString::fromUtf8("(Cód. reduzido)"), 330, 2, 90);
    edtNomeComponente = campo(pnlItem, "edtNomeComponente", QString(), 426, 2, 300);
    edtQuantidade = campo(pnlItem, "edtQuantidade", QStringLiteral("Quantidade"), 8, 46, 100);
    edtValorCusto = campo(pnlItem, "edtValorCusto", QStringLiteral("Valor custo"), 114, 46, 100);
    edtSubTotal = campo(pnlItem, "edtSubTotal", QStringLiteral("Sub total"), 220, 46, 100);
    edtNomeComponente->setReadOnly(true);
    edtSubTotal->setReadOnly(true);
    lblNomeComposto = new QLabel(pnlItem);
    lblNomeComposto->setObjectName(QStringLiteral("lblNomeComposto"));
    lblNomeComposto->setGeometry(340, 48, 300, 18);
    lblCustoTotal = new QLabel(pnlItem);
    lblCustoTotal->setObjectName(QStringLiteral("lblCustoTotal"));
    lblCustoTotal->setGeometry(340, 70, 150, 18);
    lblCustoUnitario = new QLabel(pnlItem);
    lblCustoUnitario->setObjectName(QStringLiteral("lblCustoUnitario"));
    lblCustoUnitario->setGeometry(490, 70, 155, 18);
    auto* lblFormula = new QLabel(QString::fromUtf8("Quantidade de produto da composição"), pnlItem);
    lblFormula->setGeometry(650, 46, 240, 16);
    edtQtdFormula = new QLineEdit(pnlItem);
    edtQtdFormula->setObjectName(QStringLiteral("edtQtdFormula"));
    edtQtdFormula->setGeometry(650, 64, 110, 24);

    connect(btnVoltar, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnVoltarClick);
    connect(btnSalvarFicha, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnSalvarFichaClick);
    connect(btnEliminarFicha, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnEliminarFichaClick);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnIncluirClick);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnEditarClick);
    connect(btnEliminarItem, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnEliminarItemClick);
    connect(btnSalvarItem, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnSalvarItemClick);
    connect(btnCancela, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnCancelaClick);
    connect(btnSomarCustos, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnSomarCustosClick);
    connect(btnAtualizaCustos, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnAtualizaCustosClick);
    connect(btnImprimir, &QToolButton::clicked, this, &TfrmMercadorias_Produto_Composto::btnImprimirClick);
    connect(btnPrimeiro, &QToolButton::clicked, this, [this] { tblItensTemp.First(); escreveEdicao(); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { tblItensTemp.Prior(); escreveEdicao(); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { tblItensTemp.Next(); escreveEdicao(); });
    connect(btnUltimo, &QToolButton::clicked, this, [this] { tblItensTemp.Last(); escreveEdicao(); });
    connect(edtCodBarras, &QLineEdit::returnPressed, this, &TfrmMercadorias_Produto_Composto::edtCodBarrasExit);
    connect(edtReferencia, &QLineEdit::returnPressed, this, &TfrmMercadorias_Produto_Composto::edtReferenciaExit);
    connect(edtCodReduzido, &QLineEdit::returnPressed, this, &TfrmMercadorias_Produto_Composto::edtCodReduzidoExit);
    connect(edtQuantidade, &QLineEdit::editingFinished, this, [this] { leEdicao(); });
    connect(edtValorCusto, &QLineEdit::editingFinished, this, [this] { leEdicao(); });
    connect(edtQtdFormula, &QLineEdit::editingFinished, this, &TfrmMercadorias_Produto_Composto::btnSomarCustosClick);
    connect(grid, &vk::ui::DataGrid::clicked, this, [this](const QModelIndex& i) {
        if (m_modo == 1 && i.isValid()) {
            tblItensTemp.setRecNo(i.row() + 1);
            escreveEdicao();
        }
    });
}

void TfrmMercadorias_Produto_Composto::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraAtivacao)
        return;
    m_primeiraAtivacao = false;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Confirmar"), kPalavraFicha, btnSalvarFicha, 2, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), kPalavraFicha, btnEliminarFicha, 3, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 3, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("item"), btnIncluir, 4, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Editar"), QStringLiteral("item"), btnEditar, 5, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("item"), btnEliminarItem, 6, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 6, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Salvar"), QStringLiteral("item"), btnSalvarItem, 7, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("Item"), btnCancela, 8, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 8, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Calculadora"), QStringLiteral("Somar custos de produto composto"), btnSomarCustos, 9, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Reload"), QStringLiteral("Atualizar custos de produto composto"), btnAtualizaCustos, 10,
                           tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 10, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Imprimir"), kPalavraFicha, btnImprimir, 11, tolBar, 1);
    const int x = btnImprimir->x() + btnImprimir->width();
    lblProducao->setGeometry(x + 45 - 40, 6, 70, 18);
    edtProducao->setGeometry(x + 125 - 40, 3, 80, 24);
    chkImprimirComValor->setGeometry(x + 250 - 40, 3, 160, 24);
    u.configuraBotoesSpeedBD(QStringLiteral("Primeiro"), btnPrimeiro, 1, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Anterior"), btnAnterior, 2, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Proximo"), btnProximo, 3, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Ultimo"), btnUltimo, 4, tolBar_de_baixo);
    setWindowTitle(QStringLiteral("Cadastro de ficha de produto composto - ") + nomeComposto);
    u.ConfigColunasGrid(grid, QStringLiteral("Load"), kChaveForm, true);
    Habilita_desabilita_painel(1);
    btnSomarCustosClick();
}

void TfrmMercadorias_Produto_Composto::Load_dados_do_composto(int composto)
{
    m_composto = composto;
    lblNomeComposto->setText(nomeComposto);
    setWindowTitle(QStringLiteral("Cadastro de ficha de produto composto - ") + nomeComposto);
    const vk::produto::Ficha f = vk::produto::leFicha(m_aplicativo, composto);
    tblItensTemp.CreateDataSet();
    for (const vk::produto::ItemFicha& i : f.itens) {
        tblItensTemp.Append();
        tblItensTemp.FieldByName(QStringLiteral("cod_composto")).setValue(composto);
        tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).setValue(i.componente);
        tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setValue(i.quantidade);
        tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(i.valorUnitario);
        tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).setValue(i.subTotal);
        tblItensTemp.FieldByName(QStringLiteral("COD_BAR")).setValue(i.barras);
        tblItensTemp.FieldByName(QStringLiteral("VLR_CUSTO")).setValue(i.custo);
        tblItensTemp.FieldByName(QStringLiteral("uni_mer")).setValue(i.unidade.left(5));
        tblItensTemp.FieldByName(QStringLiteral("Nome_Mer")).setValue(i.nome.left(40));
        tblItensTemp.Post();
    }
    tblItensTemp.First();
    edtQtdFormula->setText(vk::ui::formatNumber(f.rendimento, 3, TfrmCadastroPadrao::formatoNumeros()));
    escreveEdicao();
    btnSomarCustosClick();
}

vk::produto::Ficha TfrmMercadorias_Produto_Composto::ficha() const
{
    vk::produto::Ficha f;
    f.composto = m_composto;
    f.rendimento = rendimento();
    auto& t = const_cast<vk::db::MemTable&>(tblItensTemp);
    const int atual = t.RecNo();
    for (t.First(); !t.Eof(); t.Next()) {
        vk::produto::ItemFicha i;
        i.componente = t.FieldByName(QStringLiteral("Cod_Mer")).AsInteger();
        i.nome = t.FieldByName(QStringLiteral("Nome_Mer")).AsString();
        i.barras = t.FieldByName(QStringLiteral("COD_BAR")).AsString();
        i.unidade = t.FieldByName(QStringLiteral("uni_mer")).AsString();
        i.quantidade = t.FieldByName(QStringLiteral("Qtd_Ord")).AsDecimal();
        i.custo = t.FieldByName(QStringLiteral("VLR_CUSTO")).AsDecimal();
        i.valorUnitario = t.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal();
        i.subTotal = t.FieldByName(QStringLiteral("Sub_Tot")).AsDecimal();
        f.itens.append(i);
    }
    if (atual > 0)
        t.setRecNo(atual);
    return f;
}

Decimal TfrmMercadorias_Produto_Composto::rendimento() const
{
    return vk::ui::parseDecimal(edtQtdFormula->text(), TfrmCadastroPadrao::formatoNumeros()).value_or(Decimal());
}

void TfrmMercadorias_Produto_Composto::Habilita_desabilita_painel(int modo)
{
    m_modo = modo;
    const bool navegando = modo == 1;
    m_ctx.dialogosEmUso()->configuraEnableBotoesSpeed({QStringLiteral("Sair"), QStringLiteral("Sair"), QStringLiteral("Sair"), QStringLiteral("Sair"),
                                           QStringLiteral("Sair"), QStringLiteral("Sair"), QStringLiteral("Incluir"),
                                           QStringLiteral("Editar"), QStringLiteral("Eliminar"), QStringLiteral("Cancelar"),
                                           QStringLiteral("Salvar")},
                                          {btnEliminarFicha, btnSalvarFicha, btnVoltar, btnImprimir, btnSomarCustos, btnAtualizaCustos,
                                           btnIncluir, btnEditar, btnEliminarItem, btnCancela, btnSalvarItem},
                                          navegando);
    grid->setEnabled(navegando);
    tolBar_de_baixo->setVisible(navegando);
    edtQtdFormula->setEnabled(navegando);
    edtProducao->setEnabled(navegando);
    chkImprimirComValor->setEnabled(navegando);
    for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido})
        e->setEnabled(navegando || tblItensTemp.State() == vk::db::DataSetState::Insert);
    edtQuantidade->setEnabled(!navegando);
    edtValorCusto->setEnabled(!navegando);
}

void TfrmMercadorias_Produto_Composto::novaLinha()
{
    for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido})
        e->clear();
    tblItensTemp.Append();
    tblItensTemp.FieldByName(QStringLiteral("cod_composto")).setValue(m_composto);
    tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).setValue(0);
    tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setValue(Decimal(1));
    tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(Decimal());
    tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).setValue(Decimal());
    tblItensTemp.FieldByName(QStringLiteral("VLR_CUSTO")).setValue(Decimal());
    escreveEdicao();
}

void TfrmMercadorias_Produto_Composto::escreveEdicao()
{
    const vk::ui::NumberFormat nf = TfrmCadastroPadrao::formatoNumeros();
    const bool vazio = tblItensTemp.IsEmpty() && tblItensTemp.State() == vk::db::DataSetState::Browse;
    auto dec = [&](const char* c, int casas) {
        return vazio ? QString() : vk::ui::formatNumber(tblItensTemp.FieldByName(QLatin1String(c)).AsDecimal(), casas, nf);
    };
    const int cod = vazio ? 0 : tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger();
    edtCodReduzido->setText(cod > 0 ? QString::number(cod) : QString());
    edtCodBarras->setText(vazio ? QString() : tblItensTemp.FieldByName(QStringLiteral("COD_BAR")).AsString());
    edtNomeComponente->setText(vazio ? QString() : tblItensTemp.FieldByName(QStringLiteral("Nome_Mer")).AsString());
    edtQuantidade->setText(dec("Qtd_Ord", 3));
    edtValorCusto->setText(dec("VLR_CUSTO", 2));
    edtSubTotal->setText(dec("Sub_Tot", 2));
}

bool TfrmMercadorias_Produto_Composto::leEdicao()
{
    if (tblItensTemp.State() == vk::db::DataSetState::Browse)
        return false;
    const vk::ui::NumberFormat nf = TfrmCadastroPadrao::formatoNumeros();
    const auto qtd = vk::ui::parseDecimal(edtQuantidade->text(), nf);
    const auto custo = vk::ui::parseDecimal(edtValorCusto->text(), nf);
    if (!qtd || *qtd <= Decimal(0)) {
        edtQuantidade->setFocus();
        return false;
    }
    if (!custo || *custo < Decimal(0)) {
        edtValorCusto->setFocus();
        return false;
    }
    tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setValue(qtd->round(3));
    tblItensTemp.FieldByName(QStringLiteral("VLR_CUSTO")).setValue(custo->round(2));
    tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(custo->round(2));
    const Decimal sub = vk::produto::subTotalItem(qtd->round(3), custo->round(2));
    tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).setValue(sub);
    edtSubTotal->setText(vk::ui::formatNumber(sub, 2, nf));
    return true;
}

void TfrmMercadorias_Produto_Composto::btnIncluirClick()
{
    if (m_modo != 1)
        return;
    novaLinha();
    Habilita_desabilita_painel(2);
    edtCodBarras->setFocus();
}

void TfrmMercadorias_Produto_Composto::btnEditarClick()
{
    if (m_modo != 1 || tblItensTemp.IsEmpty())
        return;
    tblItensTemp.Edit();
    Habilita_desabilita_painel(2);
    for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido})
        e->setEnabled(false); // the component of a line stays
    escreveEdicao();
    edtQuantidade->setFocus();
}

void TfrmMercadorias_Produto_Composto::btnEliminarItemClick()
{
    if (m_modo != 1 || tblItensTemp.IsEmpty())
        return;
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar item da ficha ?"), QStringLiteral("Pergunta"), 12))
        return;
    tblItensTemp.Delete();
    escreveEdicao();
    btnSomarCustosClick();
}

void TfrmMercadorias_Produto_Composto::btnSalvarItemClick()
{
    if (m_modo != 2)
        return;
    if (tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger() <= 0) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Produto não localizado."), QStringLiteral("Mensagem"), 3);
        edtCodBarras->setFocus();
        return;
    }
    if (!leEdicao())
        return;
    tblItensTemp.Post();
    Habilita_desabilita_painel(1);
    btnSomarCustosClick();
}

void TfrmMercadorias_Produto_Composto::btnCancelaClick()
{
    if (m_modo != 2)
        return;
    tblItensTemp.Cancel();
    Habilita_desabilita_painel(1);
    escreveEdicao();
}

void TfrmMercadorias_Produto_Composto::procuraPor(const QString& coluna, const QString& texto, const QString& campoBusca)
{
    if (texto.trimmed().isEmpty() || !m_ctx.funcoesEmUso())
        return;
    if (m_modo == 1)
        btnIncluirClick();
    const int codigo = vk::estoque::produtoDoTexto(*m_ctx.funcoesEmUso(), coluna, texto, campoBusca, {},
                                                   QStringLiteral("Cod_Red,Cod_bar,Vlr_cus,Nom_Mer,vlr_com,custo_ope,uni_mer"));
    if (codigo > 0)
        escolheComponente(codigo);
}

void TfrmMercadorias_Produto_Composto::edtCodBarrasExit()
{
    procuraPor(QStringLiteral("Cod_bar"), edtCodBarras->text(), QStringLiteral("nom_mer"));
}

void TfrmMercadorias_Produto_Composto::edtReferenciaExit()
{
    procuraPor(QStringLiteral("Ref_mer"), edtReferencia->text(), QStringLiteral("Ref_mer"));
}

void TfrmMercadorias_Produto_Composto::edtCodReduzidoExit()
{
    if (m_modo == 1)
        btnIncluirClick();
    const int codigo = edtCodReduzido->text().trimmed().toInt();
    if (codigo > 0 && !m_aplicativo.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                                    {{QStringLiteral("c"), codigo}}, QStringLiteral("COD_RED"))
                           .isEmpty()) {
        escolheComponente(codigo);
        return;
    }
    if (codigo > 0)
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Produto não localizado."), QStringLiteral("Mensagem"), 3);
    const int escolhido = m_ctx.funcoesEmUso() ? buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO")}) : 0;
    if (escolhido > 0) {
        escolheComponente(escolhido);
        return;
    }
    edtCodReduzido->setText(QStringLiteral("0"));
    edtQuantidade->setFocus();
}

void TfrmMercadorias_Produto_Composto::escolheComponente(int codigo)
{
    if (m_modo != 2 || tblItensTemp.State() != vk::db::DataSetState::Insert)
        return;
    if (codigo == m_composto) {
        m_ctx.dialogosEmUso()->Confirma(vk::produto::kMensagemProprioComposto, QStringLiteral("Mensagem"), 3);
        edtCodBarras->setFocus();
        return;
    }
    // A component already on the sheet: its line is edited instead of a second one. The new row
    // is given up first, so the rows can be walked.
    tblItensTemp.Cancel();
    const vk::produto::Ficha atual = ficha();
    for (const vk::produto::ItemFicha& i : atual.itens) {
        if (i.componente != codigo)
            continue;
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Este produto já lançado na ficha"), QStringLiteral("Mensagem"), 3);
        tblItensTemp.Locate(QStringLiteral("Cod_Mer"), {codigo});
        tblItensTemp.Edit();
        Habilita_desabilita_painel(2);
        for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido})
            e->setEnabled(false);
        escreveEdicao();
        edtQuantidade->setFocus();
        return;
    }
    tblItensTemp.Append();
    tblItensTemp.FieldByName(QStringLiteral("cod_composto")).setValue(m_composto);
    const QString custoCol = m_colunaCusto.isEmpty() ? QStringLiteral("VLR_CUS") : m_colunaCusto;
    const QVariantMap p = m_aplicativo.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                                     {{QStringLiteral("c"), codigo}}, QStringLiteral("COD_RED, COD_BAR, NOM_MER, UNI_MER, ") + custoCol);
    if (p.isEmpty())
        return;
    // Without a cost column named by the settings the cost comes out as 0.
    const Decimal custo = m_colunaCusto.isEmpty() ? Decimal() : vk::decimalOf(p.value(custoCol.toUpper())).value_or(Decimal()).round(2);
    tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).setValue(codigo);
    tblItensTemp.FieldByName(QStringLiteral("COD_BAR")).setValue(p.value(QStringLiteral("COD_BAR")).toString().left(30));
    tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setValue(Decimal(1));
    tblItensTemp.FieldByName(QStringLiteral("VLR_CUSTO")).setValue(custo);
    tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(custo);
    tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).setValue(custo);
    tblItensTemp.FieldByName(QStringLiteral("Nome_Mer")).setValue(p.value(QStringLiteral("NOM_MER")).toString().left(40));
    tblItensTemp.FieldByName(QStringLiteral("uni_mer")).setValue(p.value(QStringLiteral("UNI_MER")).toString().left(5));
    escreveEdicao();
    edtQuantidade->setFocus();
}

void TfrmMercadorias_Produto_Composto::mostraCustos(const vk::produto::CustosFicha& c, const Decimal& rend)
{
    lblCustoTotal->setText(QStringLiteral("Custo total:  ") + doisDecimais(c.total));
    lblCustoUnitario->setText((rend == Decimal(1) ? QString::fromUtf8("Custo unitário:  ") : QString::fromUtf8("Custo unitário: ")) +
                              doisDecimais(c.unitario));
}

void TfrmMercadorias_Produto_Composto::btnSomarCustosClick()
{
    const vk::produto::Ficha f = ficha();
    mostraCustos(vk::produto::somaCustos(f), f.rendimento);
}

void TfrmMercadorias_Produto_Composto::btnAtualizaCustosClick()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Atualizar custos dos itens da ficha de produto composto ?"), QStringLiteral("Pergunta"), 12))
        return;
    if (m_modo == 2)
        btnCancelaClick();
    vk::produto::Ficha f = ficha();
    vk::produto::atualizaCustos(m_aplicativo, f, m_colunaCusto);
    int r = 0;
    for (tblItensTemp.First(); !tblItensTemp.Eof(); tblItensTemp.Next(), ++r) {
        tblItensTemp.Edit();
        tblItensTemp.FieldByName(QStringLiteral("VLR_CUSTO")).setValue(f.itens[r].custo);
        tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(f.itens[r].valorUnitario);
        tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).setValue(f.itens[r].subTotal);
        tblItensTemp.Post();
    }
    tblItensTemp.First();
    escreveEdicao();
    btnSomarCustosClick();
}

Contexto TfrmMercadorias_Produto_Composto::contexto() const
{
    Contexto c = m_ctx;
    c.aplicativo = &m_aplicativo;
    return c;
}

void TfrmMercadorias_Produto_Composto::btnSalvarFichaClick()
{
    if (m_modo == 2)
        return;
    const vk::produto::Ficha f = ficha();
    const QStringList erros = vk::produto::validaFicha(f);
    if (!erros.isEmpty()) {
        m_ctx.dialogosEmUso()->Confirma(erros.join(QLatin1Char('\n')), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Confirma ficha de produto composto ?"), QStringLiteral("Pergunta"), 12))
        return;
    Operacao op(contexto());
    vk::produto::gravaFicha(op.aplicativo(), f);
    if (!Tger_uteis::gravou(op))
        return;
    accept();
}

void TfrmMercadorias_Produto_Composto::btnEliminarFichaClick()
{
    if (m_modo == 2)
        return;
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar toda a ficha de produto composto ?"), QStringLiteral("Pergunta"), 12))
        return;
    Operacao op(contexto());
    vk::produto::eliminaFicha(op.aplicativo(), m_composto);
    if (!Tger_uteis::gravou(op))
        return;
    accept();
}

void TfrmMercadorias_Produto_Composto::btnVoltarClick()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Deseja sair, e cancelar toda operação de ajuste ?"), QStringLiteral("Pergunta"), 12))
        return;
    if (m_modo == 2)
        tblItensTemp.Cancel();
    accept(); // the OK result, as the register expects, without saving
}

void TfrmMercadorias_Produto_Composto::reject()
{
    btnVoltarClick();
}

void TfrmMercadorias_Produto_Composto::btnImprimirClick()
{
    if (!frmRdp)
        return;
    if (m_modo == 2)
        btnCancelaClick();
    const vk::produto::Ficha f = ficha();
    const int producao = edtProducao->value();
    const bool comValor = chkImprimirComValor->isChecked();
    const Decimal fator = vk::produto::fatorProducao(producao, f.rendimento);
    const QString titulo = QString::fromUtf8("Conferência de Produto Composto");
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    TfrmRdp& r = *frmRdp;
    r.RDPAbrir(true, 6, 95, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const auto cabecalho = [&] {
        r.RDPCabecalho(titulo);
        r.RDPLinha(6, 1, true, E, nomeComposto);
        r.RDPLinha(7, 95, false, D, QString::fromUtf8("Produção para ") + QString::number(producao) + QStringLiteral(" Quantidade(s)"));
        r.RDPAjustaLinha(1, QStringLiteral("Reduzido"), E);
        r.RDPAjustaLinha(10, QStringLiteral("Codigo Barra"), E);
        r.RDPAjustaLinha(25, QStringLiteral("Produto Composto"), E);
        r.RDPAjustaLinha(65, QStringLiteral("Quantidade"), D);
        if (comValor) {
            r.RDPAjustaLinha(80, QStringLiteral("Valor Custo"), D);
            r.RDPAjustaLinha(95, QStringLiteral("Valor Total"), D);
        }
        r.RDPPrintAjuste(8);
        r.RDPLinha(9, 1, false, E, QString(95, QLatin1Char('-')));
        return 10;
    };
    int linha = cabecalho();
    Decimal total;
    for (const vk::produto::ItemFicha& i : f.itens) {
        if (linha > r.UltimaLinha - 1) {
            r.RDPRodape();
            linha = cabecalho();
        }
        const Decimal qtd = ArredondaCasas(3, i.quantidade * fator);
        r.RDPAjustaLinha(1, QString::number(i.componente), E);
        r.RDPAjustaLinha(10, i.barras, E);
        r.RDPAjustaLinha(25, i.nome.left(30).leftJustified(30) + QLatin1Char(' ') + i.unidade, E);
        r.RDPAjustaLinha(65, vk::ui::formatNumber(qtd.normalized(), std::max(0, qtd.normalized().scale()), TfrmCadastroPadrao::formatoNumeros()), D);
        if (comValor) {
            const Decimal valor = ArredondaCasas(2, qtd * i.custo);
            total += valor;
            r.RDPAjustaLinha(80, doisDecimais(i.custo), D);
            r.RDPAjustaLinha(95, doisDecimais(valor), D);
        }
        r.RDPPrintAjuste(linha++);
    }
    if (comValor) {
        if (linha > r.UltimaLinha - 2) {
            r.RDPRodape();
            linha = cabecalho();
        }
        r.RDPLinha(linha++, 95, false, D, QStringLiteral("-------------------------"));
        r.RDPAjustaLinha(80, QStringLiteral("Total:"), D);
        r.RDPAjustaLinha(95, doisDecimais(total), D);
        r.RDPPrintAjuste(linha);
    }
    r.RDPRodape();
    r.RDPFechar();
}
