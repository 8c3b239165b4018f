/*
 * Keeps promotions, each made of a few header values and a list of products. A promotion is edited
 * in plain controls and an in-memory product table: mostraPromocao spreads it over them and
 * promocao() gathers it back, so adding or removing a product does not touch the database until
 * the save. Mode 1 is browsing and mode 2 editing; saving and changing the list need mode 2, while
 * editing and deleting start from mode 1. Saves and deletions each run inside an operation, and
 * the browse grid is reopened once they succeed.
 */
#include "frmMercadorias_Grupo_Promocao.h"

#include "registers/common/BarraCadastro.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Gives the base form no edit table, because this class loads and stores the record with its own
// handlers.
TfrmCadastroPadrao::Parametros parametrosPromocao(const Contexto& ctx, TdtmAplicativo& aplicativo)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMercadorias_Grupo_Promocao");
    p.titulo = QStringLiteral("Cadastro de grupo de promoção");
    p.palavra = QStringLiteral("promoção");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    // The distinct folds rows with equal header values into one grid line; rows of one promotion
    // that differed in name, value, quantity or state would appear as separate lines. Iif turns
    // 'T' into 'Ativa' and anything else, null included, into 'Inativa', and btnEditarClick reads
    // that word back.
    p.sqlBrowse = {QStringLiteral("select distinct cod_prom, nom_prom, vlr_prom, qtd_prom, "),
                   QStringLiteral("Iif( prom_ativa  = 'T' , 'Ativa', 'Inativa')  prom_ativa  "),
                   QStringLiteral("from Mercadoria_grupo_promocao"),
                   QStringLiteral("where cod_prom>0"),
                   {}, {}, {}, {}, {},
                   QStringLiteral("order by nom_prom")};
    p.campoChave = QStringLiteral("COD_PROM");
    // A line of a distinct query stands for no single database row, so there is no row key and
    // COD_PROM identifies the line.
    p.campoLinha.clear();
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaSalvar = QStringLiteral("Confirma promoção?");
    p.perguntaEliminar = QStringLiteral("Eliminar promoção?");
    p.colunas = {coluna(QStringLiteral("Código"), QStringLiteral("COD_PROM"), 70),
                 coluna(QStringLiteral("Descrição"), QStringLiteral("NOM_PROM"), 330),
                 coluna(QStringLiteral("Valor de promoção"), QStringLiteral("VLR_PROM"), 130),
                 coluna(QStringLiteral("Quantidade ( a cada X unidades )"), QStringLiteral("QTD_PROM"), 210),
                 coluna(QStringLiteral("Ativa"), QStringLiteral("PROM_ATIVA"), 80)};
    return p;
}

// Uses the same number format as lido, so that what is shown in a field can be read back from it.
QString texto(const Decimal& v, int casas)
{
    return vk::ui::formatNumber(v, casas, TfrmCadastroPadrao::formatoNumeros());
}

// A value typed with the user's separators; what cannot be read is 0 (and refused as such).
Decimal lido(const QLineEdit* e)
{
    return vk::ui::parseDecimal(e->text().trimmed(), TfrmCadastroPadrao::formatoNumeros()).value_or(Decimal());
}

} // namespace

TfrmMercadorias_Grupo_Promocao::TfrmMercadorias_Grupo_Promocao(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent)
    : TfrmCadastroPadrao(parametrosPromocao(ctx, aplicativo), parent), m_aplicativo(aplicativo)
{
    using vk::db::FieldType;
    // The order of these fields is a contract: AppendRecord fills them and valueAt reads them by
    // position, 0 for the code, 1 for the bar code, 2 for the name and 3 for the sale price.
    // Change it only together with mostraPromocao, promocao and adicionaProduto.
    tblprodutos.addField(QStringLiteral("cod_mer"), FieldType::Integer);
    tblprodutos.addField(QStringLiteral("cod_bar"), FieldType::String, 15);
    tblprodutos.addField(QStringLiteral("nom_mer"), FieldType::String, 50);
    tblprodutos.addField(QStringLiteral("vlr_venda"), FieldType::Numeric, 15, 2);
    tblprodutos.CreateDataSet();
    grid->dataSetModel().setNumberFormat(formatoNumeros(), {{QStringLiteral("VLR_PROM"), 2}, {QStringLiteral("QTD_PROM"), -1}});
}

void TfrmMercadorias_Grupo_Promocao::montaRegistro()
{
    auto* pnlCampos = new QFrame(pnlRegistro);
    pnlCampos->setObjectName(QStringLiteral("pnlCampos"));
    pnlCampos->setFixedHeight(106);
    // Places a caption at y and its field 16 pixels lower, 24 high. The second row, at y 56, has
    // fields from 72 to 96, which fits the panel height of 106. The caption is 60 wider than the
    // field, so that it can be longer than the box below it.
    auto campo = [pnlCampos](const char* nome, const QString& rotulo, int x, int y, int largura) {
        auto* l = new QLabel(rotulo, pnlCampos);
        l->setGeometry(x, y, largura + 60, 16);
        auto* e = new QLineEdit(pnlCampos);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(x, y + 16, largura, 24);
        return e;
    };
    edtCodigo = campo("edtCodigo", QStringLiteral("Código"), 8, 6, 80);
    // Not typed by the user, yet not mere display: promocao() and adicionaProduto read the code
    // back from here to know which promotion is being edited.
    edtCodigo->setReadOnly(true);
    edtNome = campo("edtNome", QStringLiteral("Nome da promoção"), 96, 6, 400);
    edtNome->setMaxLength(40);
    edtValor = campo("edtValor", QStringLiteral("Valor da promoção"), 8, 56, 120);
    edtValor->setAlignment(Qt::AlignRight);
    edtQuantidade = campo("edtQuantidade", QStringLiteral("Quantidade para promoção"), 150, 56, 120);
    edtQuantidade->setAlignment(Qt::AlignRight);
    chkAtiva = new QCheckBox(QStringLiteral("Promoção ativa"), pnlCampos);
    chkAtiva->setObjectName(QStringLiteral("chkAtiva"));
    // Ends at 96, level with the lower edge of the value and quantity fields.
    chkAtiva->setGeometry(340, 74, 200, 22);

    tolBarProdutos = new QFrame(pnlRegistro);
    tolBarProdutos->setObjectName(QStringLiteral("tolBarProdutos"));
    tolBarProdutos->setFixedHeight(30);
    btnIncluirProduto = new QToolButton(tolBarProdutos);
    btnIncluirProduto->setObjectName(QStringLiteral("btnIncluirProduto"));
    btnEliminarProduto = new QToolButton(tolBarProdutos);
    btnEliminarProduto->setObjectName(QStringLiteral("btnEliminarProduto"));
    Tger_uteis& u = *dialogos();
    u.configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("prodtuno na promoção"), btnIncluirProduto, 2, tolBarProdutos, 1);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("prodtuno da promoção"), btnEliminarProduto, 3, tolBarProdutos, 1);

    gridProdutos = new vk::ui::DataGrid(pnlRegistro);
    gridProdutos->setObjectName(QStringLiteral("gridProdutos"));
    gridProdutos->setDataSet(&tblprodutos);
    gridProdutos->setGridColumns({{QStringLiteral("Código"), QStringLiteral("cod_mer"), 80, true, {}},
                                  {QStringLiteral("Código de barras"), QStringLiteral("cod_bar"), 150, true, {}},
                                  {QStringLiteral("Produto"), QStringLiteral("nom_mer"), 400, true, {}},
                                  {QStringLiteral("Valor de venda original"), QStringLiteral("vlr_venda"), 160, true, {}}});
    // Cells are not typed into; the list changes through its two buttons, so the checks in
    // adicionaProduto cannot be bypassed from the grid.
    gridProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridProdutos->dataSetModel().setNumberFormat(formatoNumeros(), {{QStringLiteral("vlr_venda"), 2}});
    // The fields, the list's tool bar, and the list down to the bottom.
    auto* v = new QVBoxLayout(pnlRegistro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(pnlCampos);
    v->addWidget(tolBarProdutos);
    // The stretch factor gives the list the height left over by the two fixed panels above.
    v->addWidget(gridProdutos, 1);

    connect(btnIncluirProduto, &QToolButton::clicked, this, &TfrmMercadorias_Grupo_Promocao::btnIncluirProdutoClick);
    connect(btnEliminarProduto, &QToolButton::clicked, this, &TfrmMercadorias_Grupo_Promocao::btnEliminarProdutoClick);
}

void TfrmMercadorias_Grupo_Promocao::depoisDeAtivar()
{
    vk::produto::escondePesquisaRapida(tolBar);
}

// Replaces all that the edit panel holds. A default-constructed promotion therefore serves to
// start a new one.
void TfrmMercadorias_Grupo_Promocao::mostraPromocao(const vk::promocao::Promocao& p)
{
    edtCodigo->setText(QString::number(p.codigo));
    edtNome->setText(p.nome);
    edtValor->setText(texto(p.valor, 2));
    edtQuantidade->setText(texto(p.quantidade, -1));
    chkAtiva->setChecked(p.ativa);
    // Without this the products of the promotion shown before would stay in the list and be saved
    // with this one.
    tblprodutos.EmptyDataSet();
    for (const auto& m : p.produtos)
        tblprodutos.AppendRecord({m.codigo, m.barras, m.nome, m.venda});
    tblprodutos.First();
    gridProdutos->refresh();
}

void TfrmMercadorias_Grupo_Promocao::btnIncluirClick()
{
    // The mode changes before the focus is set, because Qt gives no focus to a disabled control.
    Habilita_desabilita_painel(2);
    mostraPromocao({});
    edtNome->setFocus();
}

void TfrmMercadorias_Grupo_Promocao::btnEditarClick()
{
    const int r = grid->dataSetModel().currentRow();
    // The row is checked at both ends: it can be negative with no selection, or past the end of
    // the grid.
    if (modo() != 1 || r < 0 || r >= grid->dataSetModel().rowCount())
        return;
    const auto valor = [&](const char* campo) { return grid->dataSetModel().value(r, QLatin1String(campo)); };
    vk::promocao::Promocao p;
    // Header values come from the grid line as last read, while the products are fetched from the
    // database by this code.
    p.codigo = valor("COD_PROM").toInt();
    p.nome = valor("NOM_PROM").toString().trimmed();
    p.valor = valor("VLR_PROM").value<Decimal>();
    p.quantidade = valor("QTD_PROM").value<Decimal>();
    // Only the word "Inativa" makes it inactive; "Ativa" does not contain it, and an empty text
    // would count as active.
    p.ativa = !valor("PROM_ATIVA").toString().contains(QLatin1String("Inativa"));
    p.produtos = vk::promocao::produtosDaPromocao(m_aplicativo, p.codigo);
    // Comes after the products are read, so an exception there leaves the screen in browsing mode.
    Habilita_desabilita_painel(2);
    mostraPromocao(p);
    edtNome->setFocus();
}

void TfrmMercadorias_Grupo_Promocao::btnCancelarClick()
{
    if (!confirmaDescarte())
        return;
    // The controls keep the discarded values; they are overwritten the next time mostraPromocao
    // runs.
    Habilita_desabilita_painel(1);
}

// The reverse of mostraPromocao: builds the promotion from what the controls and the product table
// hold now. A code text that is not a number gives 0.
vk::promocao::Promocao TfrmMercadorias_Grupo_Promocao::promocao() const
{
    vk::promocao::Promocao p;
    p.codigo = edtCodigo->text().toInt();
    p.nome = edtNome->text();
    p.valor = lido(edtValor);
    p.quantidade = lido(edtQuantidade);
    p.ativa = chkAtiva->isChecked();
    for (int r = 0; r < tblprodutos.RecordCount(); ++r)
        p.produtos.append({tblprodutos.valueAt(r, 0).toInt(), tblprodutos.valueAt(r, 1).toString(), tblprodutos.valueAt(r, 2).toString(),
                           tblprodutos.valueAt(r, 3).value<Decimal>()});
    return p;
}

// Returns true only if the product went into the list. A product that cannot be read is refused
// silently, while a duplicate, here or in another promotion, is refused with a message.
bool TfrmMercadorias_Grupo_Promocao::adicionaProduto(int codigo)
{
    const vk::promocao::ProdutoPromocao m = vk::promocao::leProduto(m_aplicativo, codigo);
    if (m.codigo <= 0)
        return false;
    for (int r = 0; r < tblprodutos.RecordCount(); ++r)
        if (tblprodutos.valueAt(r, 0).toInt() == codigo) {
            dialogos()->Confirma(QStringLiteral("Este produto ja está lançado na lista de promoção"), QStringLiteral("Mensagem"), 3);
            return false;
        }
    // The code of the promotion being edited goes along, so that the search can tell it from the
    // others.
    if (vk::promocao::emOutraPromocao(m_aplicativo, codigo, edtCodigo->text().toInt())) {
        dialogos()->Confirma(QStringLiteral("Este produto ja está lançado em outra lista de promoção"), QStringLiteral("Mensagem"), 3);
        return false;
    }
    tblprodutos.AppendRecord({m.codigo, m.barras, m.nome, m.venda});
    gridProdutos->refresh();
    // Grid rows count from 0, so with three products the new one is at row 2.
    gridProdutos->setCurrentRecordRow(tblprodutos.RecordCount() - 1);
    return true;
}

void TfrmMercadorias_Grupo_Promocao::btnIncluirProdutoClick()
{
    if (modo() != 2 || !biblioteca())
        return;
    // A code of 0 or less means there is no product to add, and the list stays as it is.
    const int codigo = buscaProdutos(biblioteca()->contexto(), {QStringLiteral("PRODUTO")});
    if (codigo > 0)
        adicionaProduto(codigo);
}

void TfrmMercadorias_Grupo_Promocao::btnEliminarProdutoClick()
{
    const int r = gridProdutos->dataSetModel().currentRow();
    if (modo() != 2 || r < 0 || r >= tblprodutos.RecordCount())
        return;
    if (!dialogos()->Confirma(QStringLiteral("Eliminar produtro da promoção?"), QStringLiteral("Aviso"), 12))
        return;
    // The grid counts rows from 0 and the table counts records from 1, so row 2 is record 3.
    // Delete acts on the current record, so the position must be set first.
    tblprodutos.setRecNo(r + 1);
    tblprodutos.Delete();
    gridProdutos->refresh();
}

// Asks for confirmation, validates, writes, then returns to browsing. Each early return leaves the
// mode unchanged and gives false.
bool TfrmMercadorias_Grupo_Promocao::btnSalvarClick()
{
    if (modo() != 2)
        return false;
    Tger_uteis& u = *dialogos();
    // The message list lives in the shared dialog object, so it is emptied before this attempt
    // adds its own lines.
    u.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    if (!u.Confirma(m_p.perguntaSalvar, QStringLiteral("Aviso"), 12))
        return false;
    vk::promocao::Promocao p = promocao();
    // The rejected fields are gathered first and tested once afterwards, so the user sees them
    // together instead of one per attempt.
    for (const QString& linha : vk::promocao::validaPromocao(m_aplicativo, p))
        u.MensagemObrigatorio(QStringLiteral("Montar"), linha);
    if (!u.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
        return false;
    // A failure keeps the promotion in edit, with what was typed, to be saved again.
    if (!gravaEmOperacao(m_p.contexto, [&](Operacao& op) { vk::promocao::gravaPromocao(op.aplicativo(), p); }))
        return false;
    // The write received p by reference, so a code it assigned to the promotion is shown here and
    // used to find the line below.
    edtCodigo->setText(QString::number(p.codigo));
    u.ReopenGrid(browse(), grid, edtPesquisa, false);
    // Reopening loses the position, so the saved promotion is looked up by code. The loop does not
    // stop at a match: with several lines of the same code the last is selected, and with none the
    // selection is left alone.
    for (int r = 0; r < grid->dataSetModel().rowCount(); ++r)
        if (grid->dataSetModel().value(r, m_p.campoChave).toInt() == p.codigo)
            grid->setCurrentRecordRow(r);
    Habilita_desabilita_painel(1);
    return true;
}

void TfrmMercadorias_Grupo_Promocao::btnEliminarClick()
{
    // Taken before the question is asked, so the promotion deleted is the one that was current at
    // the click.
    const int codigo = chaveAtual();
    if (modo() != 1 || codigo <= 0)
        return;
    if (!dialogos()->Confirma(m_p.perguntaEliminar, QStringLiteral("Aviso"), 12))
        return;
    // On failure the grid is not reopened and the line stays in view.
    if (!gravaEmOperacao(m_p.contexto, [&](Operacao& op) { vk::promocao::eliminaPromocao(op.aplicativo(), codigo); }))
        return;
    dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}
