/*
 * Takes a new transfer order from the user, holding its lines in tblItensTemp until the whole
 * order is written at once. Bar code or name, reference, reduced code and the search window all
 * lead to escolheProduto, which opens a line through novaLinha; postaLinha then checks quantity
 * and cost and posts it. The table's state steers the form: Browse means that no line is being
 * typed. btnSalvarClick drops an unposted line, gathers the order through pedido, validates it and
 * writes it. The resulting number goes into m_numero, which stays 0 until a save succeeds.
 */
#include "frmPedidosTrocaDig.h"

#include "EntradasEstoque.h"
#include "registers/common/frmCadastroPadrao.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;

TfrmPedidosTrocaDig::TfrmPedidosTrocaDig(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmPedidosTrocaDig"));
    setWindowTitle(QString::fromUtf8("Pedidos de Troca Digitação"));
    resize(900, 600);
    using vk::db::FieldType;
    // The fields must be declared before CreateDataSet builds the table from them. The three
    // decimals match the rounding in postaLinha, and the 40 characters match the cut made in
    // escolheProduto.
    tblItensTemp.addField(QStringLiteral("Cod_Mer"), FieldType::Integer);
    tblItensTemp.addField(QStringLiteral("Qtd_Ord"), FieldType::Numeric, 18, 3);
    tblItensTemp.addField(QStringLiteral("Vlr_Uni"), FieldType::Numeric, 18, 3);
    tblItensTemp.addField(QStringLiteral("Sub_Tot"), FieldType::Numeric, 18, 3);
    tblItensTemp.addField(QStringLiteral("Nome_Mer"), FieldType::String, 40);
    tblItensTemp.CreateDataSet();

    auto edit = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    auto* g = new QGridLayout;
    cmbVendedor = new QComboBox(this);
    cmbVendedor->setObjectName(QStringLiteral("cmbVendedor"));
    // The blank first entry carries 0, so an order without a chosen seller gets seller 0 in
    // pedido.
    cmbVendedor->addItem(QString(), 0);
    for (const QVariantMap& v : m_ctx.aplicativo->linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {}, QStringLiteral("NOM_VEN"),
                                                        QStringLiteral("COD_VEN, NOM_VEN")))
        cmbVendedor->addItem(v.value(QStringLiteral("NOM_VEN")).toString(), v.value(QStringLiteral("COD_VEN")));
    edtData = new QDateEdit(this);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    edtObs1 = edit("edtObs1");
    edtObs2 = edit("edtObs2");
    edtObs3 = edit("edtObs3");
    for (QLineEdit* o : {edtObs1, edtObs2, edtObs3})
        o->setMaxLength(50);
    edtEmpresaBaixa = edit("edtEmpresaBaixa");
    edtEmpresaRecebe = edit("edtEmpresaRecebe");
    lblEmpresaBaixa = new QLabel(this);
    lblEmpresaRecebe = new QLabel(this);
    g->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 0, 0);
    g->addWidget(cmbVendedor, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data "), this), 0, 2);
    g->addWidget(edtData, 0, 3);
    g->addWidget(new QLabel(QString::fromUtf8("Observação"), this), 1, 0);
    g->addWidget(edtObs1, 1, 1, 1, 3);
    g->addWidget(edtObs2, 2, 1, 1, 3);
    g->addWidget(edtObs3, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Empresa que Baixa"), this), 4, 0);
    g->addWidget(edtEmpresaBaixa, 4, 1);
    g->addWidget(lblEmpresaBaixa, 4, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Empresa que Recebe"), this), 5, 0);
    g->addWidget(edtEmpresaRecebe, 5, 1);
    g->addWidget(lblEmpresaRecebe, 5, 2, 1, 2);

    auto* li = new QGridLayout;
    edtCodBarras = edit("edtCodBarras");
    edtReferencia = edit("edtReferencia");
    edtCodReduzido = edit("edtCodReduzido");
    edtQuantidade = edit("edtQuantidade");
    edtValorCusto = edit("edtValorCusto");
    edtSubTotal = edit("edtSubTotal");
    // Read-only because postaLinha works it out from quantity and cost.
    edtSubTotal->setReadOnly(true);
    btnBuscaProduto = new QToolButton(this);
    btnBuscaProduto->setObjectName(QStringLiteral("btnBuscaProduto"));
    btnBuscaProduto->setToolTip(QStringLiteral("Buscar Produtos"));
    btnBuscaProduto->setText(QStringLiteral("..."));
    lblNomeProduto = new QLabel(this);
    lblNomeProduto->setObjectName(QStringLiteral("lblNomeProduto"));
    const QStringList rotulos{QStringLiteral("Cód. Barras / Nome "), QString::fromUtf8("Referência"), QStringLiteral("(Cód. Reduzido)"),
                              QStringLiteral("Quantidade"), QStringLiteral("Valor Custo"), QStringLiteral("Sub Total")};
    // This list and rotulos run in parallel: index i gives the label and the edit of grid column
    // i. A field added to one must be added to the other at the same place, and the search button
    // in column 6 has to move along.
    const QList<QLineEdit*> edits{edtCodBarras, edtReferencia, edtCodReduzido, edtQuantidade, edtValorCusto, edtSubTotal};
    for (int i = 0; i < edits.size(); ++i) {
        li->addWidget(new QLabel(rotulos[i], this), 0, i);
        li->addWidget(edits[i], 1, i);
    }
    li->addWidget(btnBuscaProduto, 1, 6);
    li->addWidget(lblNomeProduto, 2, 0, 1, 4);
    btnCancelarItem = new QPushButton(QStringLiteral("Cancelar Item"), this);
    btnCancelarItem->setObjectName(QStringLiteral("btnCancelarItem"));
    btnExcluirItem = new QPushButton(QStringLiteral("Excluir Item "), this);
    btnExcluirItem->setObjectName(QStringLiteral("btnExcluirItem"));
    li->addWidget(btnCancelarItem, 2, 4);
    li->addWidget(btnExcluirItem, 2, 5);

    grid = new vk::ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataSet(&tblItensTemp);
    grid->setGridColumns({{QStringLiteral("Codigo"), QStringLiteral("Cod_Mer"), 70, true, {}},
                          {QStringLiteral("Produto"), QStringLiteral("Nome_Mer"), 380, true, {}},
                          {QStringLiteral("Qtd"), QStringLiteral("Qtd_Ord"), 90, true, {}},
                          {QStringLiteral("Custo"), QStringLiteral("Vlr_Uni"), 100, true, {}},
                          {QStringLiteral("Sub Total"), QStringLiteral("Sub_Tot"), 100, true, {}}});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("VLR_UNI"), 2}, {QStringLiteral("SUB_TOT"), 2}});

    auto* baixo = new QHBoxLayout;
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    baixo->addStretch();
    baixo->addWidget(btnSalvar);
    baixo->addWidget(btnCancelar);
    baixo->addWidget(btnSair);

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(li);
    v->addWidget(grid, 1);
    v->addLayout(baixo);

    connect(btnSalvar, &QPushButton::clicked, this, &TfrmPedidosTrocaDig::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmPedidosTrocaDig::btnCancelarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmPedidosTrocaDig::btnSairClick);
    connect(btnCancelarItem, &QPushButton::clicked, this, &TfrmPedidosTrocaDig::btnCancelarItemClick);
    connect(btnExcluirItem, &QPushButton::clicked, this, &TfrmPedidosTrocaDig::btnExcluirItemClick);
    connect(btnBuscaProduto, &QToolButton::clicked, this, &TfrmPedidosTrocaDig::btnBuscaProdutoClick);
    // The three product fields react to Enter only, so moving through them with Tab or the mouse
    // starts no lookup.
    connect(edtCodBarras, &QLineEdit::returnPressed, this, &TfrmPedidosTrocaDig::edtCodBarrasExit);
    connect(edtReferencia, &QLineEdit::returnPressed, this, &TfrmPedidosTrocaDig::edtReferenciaExit);
    connect(edtCodReduzido, &QLineEdit::returnPressed, this, &TfrmPedidosTrocaDig::edtCodReduzidoExit);
    // Enter in the cost field is what posts the line. The result can be ignored here because
    // postaLinha itself moves the focus to a field it refuses.
    connect(edtValorCusto, &QLineEdit::returnPressed, this, [this] { postaLinha(); });
    // Unlike returnPressed, editingFinished also comes when the field loses the focus, so the
    // company name is looked up after Tab as well.
    connect(edtEmpresaBaixa, &QLineEdit::editingFinished, this, [this] { edtEmpresaExit(edtEmpresaBaixa, lblEmpresaBaixa); });
    connect(edtEmpresaRecebe, &QLineEdit::editingFinished, this, [this] { edtEmpresaExit(edtEmpresaRecebe, lblEmpresaRecebe); });
}

// Prepares an empty order as the dialog is shown: the table is created again, the date becomes
// today and the notes and companies are cleared. Values put into these fields before the dialog is
// shown would be lost.
void TfrmPedidosTrocaDig::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    tblItensTemp.CreateDataSet();
    edtData->setDate(QDate::currentDate());
    for (QLineEdit* o : {edtObs1, edtObs2, edtObs3, edtEmpresaBaixa, edtEmpresaRecebe})
        o->clear();
    cmbVendedor->setFocus();
}

// Shared by both company fields, each passing its own label. Text that is not a number becomes 0
// through toInt. This only displays a name; the companies are checked when the order is saved.
void TfrmPedidosTrocaDig::edtEmpresaExit(QLineEdit* edt, QLabel* lbl)
{
    if (!m_ctx.gerencia)
        return;
    const QString nome = vk::estoque::nomeEmpresa(*m_ctx.gerencia, edt->text().trimmed().toInt());
    if (!nome.isEmpty())
        lbl->setText(nome);
}

// Opens a line only from Browse. If one is already being typed it is kept, so choosing a second
// product before posting replaces the product in that line instead of adding another.
void TfrmPedidosTrocaDig::novaLinha()
{
    if (tblItensTemp.State() != vk::db::DataSetState::Browse)
        return;
    for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido})
        e->clear();
    // The starting values go into both the record and the edits, since postaLinha reads the edits.
    // A cost of 0 is refused there, so the line cannot be posted until a product or the user
    // supplies one.
    tblItensTemp.Append();
    tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).setValue(0);
    tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setValue(Decimal(1));
    tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(Decimal());
    tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).setValue(Decimal());
    edtQuantidade->setText(QStringLiteral("1"));
    edtValorCusto->setText(QStringLiteral("0"));
}

// Puts the chosen product into the line being typed. novaLinha has to run first: it brings the
// table into a state where fields can be set, and it clears the edits that are filled further
// down.
void TfrmPedidosTrocaDig::escolheProduto(int codigo)
{
    novaLinha();
    const QVariantMap p = m_ctx.aplicativo->primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                                          {{QStringLiteral("c"), codigo}}, QStringLiteral("COD_RED, COD_BAR, VLR_CUS, NOM_MER"));
    if (p.isEmpty())
        return;
    // A missing or unreadable cost counts as 0, which leaves it to the user to type one.
    const Decimal custo = vk::decimalOf(p.value(QStringLiteral("VLR_CUS"))).value_or(Decimal());
    tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).setValue(codigo);
    tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(custo);
    // Cut to the field's 40 characters; the label below shows the full name.
    tblItensTemp.FieldByName(QStringLiteral("Nome_Mer")).setValue(p.value(QStringLiteral("NOM_MER")).toString().left(40));
    edtCodBarras->setText(p.value(QStringLiteral("COD_BAR")).toString());
    edtCodReduzido->setText(QString::number(codigo));
    lblNomeProduto->setText(p.value(QStringLiteral("NOM_MER")).toString());
    // postaLinha takes the cost from this text and not from the Vlr_Uni set above, so the
    // two-decimal figure shown here is what the line gets unless the user changes it.
    edtValorCusto->setText(vk::ui::formatNumber(custo, 2, TfrmCadastroPadrao::formatoNumeros()));
    edtQuantidade->setFocus();
}

// Returns true only when a line was really posted. With no line open it does nothing, and with a
// bad value the line stays open for correction.
bool TfrmPedidosTrocaDig::postaLinha()
{
    if (tblItensTemp.State() == vk::db::DataSetState::Browse)
        return false;
    const vk::ui::NumberFormat nf = TfrmCadastroPadrao::formatoNumeros();
    const auto qtd = vk::ui::parseDecimal(edtQuantidade->text(), nf);
    const auto custo = vk::ui::parseDecimal(edtValorCusto->text(), nf);
    // An empty result means the text could not be read as a number; it is refused in the same way
    // as zero or a negative quantity.
    if (!qtd || *qtd <= Decimal(0)) {
        edtQuantidade->setFocus();
        return false;
    }
    if (!custo || *custo <= Decimal(0)) {
        edtValorCusto->setFocus();
        return false;
    }
    tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setValue(qtd->round(3));
    tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).setValue(custo->round(3));
    // Both factors are rounded before multiplying, so the subtotal agrees with the stored quantity
    // and cost. For example, 1.25 at 2.333 gives 2.91625, stored as 2.916 and shown with two
    // decimals as 2.92.
    const Decimal sub = (qtd->round(3) * custo->round(3)).round(3);
    tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).setValue(sub);
    edtSubTotal->setText(vk::ui::formatNumber(sub, 2, nf));
    // Posting ends the edit, so the next chosen product opens a line of its own. The focus returns
    // to the bar code for that next item.
    tblItensTemp.Post();
    edtCodBarras->setFocus();
    return true;
}

// Discards the line being typed and leaves posted ones alone. btnSalvarClick calls it too, so it
// must do nothing harmful when no line is open.
void TfrmPedidosTrocaDig::btnCancelarItemClick()
{
    if (tblItensTemp.State() != vk::db::DataSetState::Browse)
        tblItensTemp.Cancel();
}

void TfrmPedidosTrocaDig::btnExcluirItemClick()
{
    // Works on the posted line the table stands on. While a line is being typed,
    // btnCancelarItemClick is the way to drop it.
    if (tblItensTemp.State() != vk::db::DataSetState::Browse || tblItensTemp.IsEmpty())
        return;
    if (m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Excluir item?"), QStringLiteral("Pergunta"), 12))
        tblItensTemp.Delete();
}

// Common path of the bar code and reference fields, which differ only in the column and search
// field they pass on. Blank text ends it at once, so Enter in an empty field starts no search. A
// result of 0 or less means no product was found, and the line stays untouched.
void TfrmPedidosTrocaDig::procura(const QString& coluna, const QString& texto, const QString& campoBusca)
{
    if (texto.trimmed().isEmpty() || !m_ctx.funcoesEmUso())
        return;
    const int codigo = vk::estoque::produtoDoTexto(*m_ctx.funcoesEmUso(), coluna, texto, campoBusca, {},
                                                   QStringLiteral("Cod_Red,Cod_bar,Vlr_cus,Nom_Mer"));
    if (codigo > 0)
        escolheProduto(codigo);
}

void TfrmPedidosTrocaDig::edtCodBarrasExit()
{
    // The field takes a bar code or a name, hence the two different columns: Cod_bar for the text
    // and nom_mer as the search field.
    procura(QStringLiteral("Cod_bar"), edtCodBarras->text(), QStringLiteral("nom_mer"));
}

void TfrmPedidosTrocaDig::edtReferenciaExit()
{
    procura(QStringLiteral("Ref_mer"), edtReferencia->text(), QStringLiteral("Ref_mer"));
}

// A code found in MERCADORIAS is used directly; otherwise the search window opens. The "not found"
// message appears only for a positive number: typing 999 without such a product gives the message
// and then the search, while an empty field or "abc" reads as 0 and goes straight to the search.
void TfrmPedidosTrocaDig::edtCodReduzidoExit()
{
    const int codigo = edtCodReduzido->text().trimmed().toInt();
    if (codigo > 0 && !m_ctx.aplicativo->primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                                       {{QStringLiteral("c"), codigo}}, QStringLiteral("COD_RED"))
                           .isEmpty()) {
        escolheProduto(codigo);
        return;
    }
    if (codigo > 0)
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Produto não localizado"), QStringLiteral("Mensagem"), 3);
    btnBuscaProdutoClick();
}

void TfrmPedidosTrocaDig::btnBuscaProdutoClick()
{
    // Without the functions object there is nothing to search with, and this ends like a search in
    // which no product was chosen.
    const int codigo = m_ctx.funcoesEmUso() ? buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO")}) : 0;
    if (codigo > 0) {
        escolheProduto(codigo);
        return;
    }
    edtCodReduzido->setText(QStringLiteral("0"));
    edtQuantidade->setFocus();
}

// Copies the form into the structure that is validated and saved. Only posted lines belong in it,
// so the caller cancels an open line first. The subtotal is not passed on; each line carries code,
// name, quantity and unit cost.
vk::estoque::PedidoTroca TfrmPedidosTrocaDig::pedido() const
{
    vk::estoque::PedidoTroca p;
    p.vendedor = cmbVendedor->currentData().toInt();
    p.data = edtData->date();
    p.obs[0] = edtObs1->text();
    p.obs[1] = edtObs2->text();
    p.obs[2] = edtObs3->text();
    p.empresaBaixa = edtEmpresaBaixa->text().trimmed().toInt();
    p.empresaRecebe = edtEmpresaRecebe->text().trimmed().toInt();
    p.empresaLogada = m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt() : 0;
    // Walking the lines moves the table's current record, which a const method may not do
    // directly, hence the cast. Afterwards the table stands at its end, not on the line the user
    // had selected.
    auto& t = const_cast<vk::db::MemTable&>(tblItensTemp);
    for (t.First(); !t.Eof(); t.Next())
        p.linhas.append({t.FieldByName(QStringLiteral("Cod_Mer")).AsInteger(), t.FieldByName(QStringLiteral("Nome_Mer")).AsString(),
                         t.FieldByName(QStringLiteral("Qtd_Ord")).AsDecimal(), t.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal()});
    return p;
}

void TfrmPedidosTrocaDig::btnSalvarClick()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Confirma operação?"), QStringLiteral("Pergunta"), 12))
        return;
    // A line typed but not yet posted is dropped here and does not reach the order. This must come
    // before pedido, which walks the table.
    btnCancelarItemClick();
    vk::estoque::PedidoTroca p = pedido();
    // The companies cannot be checked without gerencia, so its absence is reported as an error and
    // the write is not reached.
    const QString erro = m_ctx.gerencia ? vk::estoque::validaPedidoTroca(*m_ctx.gerencia, p) : QStringLiteral("Empresa que baixa não informada...");
    if (!erro.isEmpty()) {
        // After the message the focus goes to the company it concerns: the first field if its code
        // is missing or appears in the text, otherwise the second. With companies 3 and 9, a text
        // that contains 9 but not 3 leads to edtEmpresaRecebe.
        m_ctx.dialogosEmUso()->Confirma(erro, QStringLiteral("Mensagem"), 3);
        (p.empresaBaixa <= 0 || erro.contains(QString::number(p.empresaBaixa)) ? edtEmpresaBaixa : edtEmpresaRecebe)->setFocus();
        return;
    }
    Operacao op(m_ctx);
    const int numero = vk::estoque::gravaPedidoTroca(op, *m_ctx.funcoesEmUso(), p);
    // The number is kept only after the operation has succeeded. On failure the dialog stays open
    // with everything typed, and m_numero remains 0, so the caller does not print.
    if (!Tger_uteis::gravou(op))
        return;
    m_numero = numero;
    accept();
}

void TfrmPedidosTrocaDig::btnCancelarClick()
{
    reject(); // nothing saved, nothing printed
}

void TfrmPedidosTrocaDig::btnSairClick()
{
    // Leaving without a save prints nothing: the list prints only an order this entry saved.
    if (m_numero == 0) {
        // A successful save closes the dialog by itself right after setting m_numero, so a click
        // on Sair during entry normally ends here.
        reject();
        return;
    }
    accept();
}
