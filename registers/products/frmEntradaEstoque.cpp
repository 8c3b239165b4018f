/*
 * Adds stock entry rows to TROCAMERCADORIAS and ties each to a product found by barcode or name,
 * reference, reduced code or the search window. These ways of picking meet in escolheProduto,
 * which writes the product into the current row and refreshes the edits. The base class drives the
 * row through hooks: aoIncluir fills a new row, and antesDeGravar numbers it at save time.
 * montaProduto must have run before a row is added, since aoIncluir clears and focuses the edits
 * it creates. Product changes are accepted only while modo() is 2.
 */
#include "frmEntradaEstoque.h"

#include "registers/common/BarraCadastro.h"
#include "EntradasEstoque.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Table.h>

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QLineEdit* entrada(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->resize(largura, 22);
    return e;
}

} // namespace

// Creates the table first and delegates, because parametros needs its pointer while the base class
// is still being constructed.
TfrmEntradaEstoque::TfrmEntradaEstoque(const Contexto& ctx, TdtmAplicativo& aplicativo, FazParametros parametros, QWidget* parent)
    : TfrmEntradaEstoque(ctx, aplicativo, std::make_unique<vk::db::Table>(aplicativo.mainDb, QStringLiteral("TROCAMERCADORIAS"), &aplicativo.mainTx),
                         parametros, parent)
{
}

// The base is initialised before m_tabela, so parametros receives the raw pointer while the
// argument still owns the table. Moving the unique_ptr afterwards does not change the table's
// address, so that pointer stays good.
TfrmEntradaEstoque::TfrmEntradaEstoque(const Contexto& ctx, TdtmAplicativo& aplicativo, std::unique_ptr<vk::db::Table> tabela,
                                       FazParametros parametros, QWidget* parent)
    : TfrmCadastroPadrao(parametros(ctx, aplicativo, tabela.get()), parent), m_aplicativo(aplicativo), m_painel(m_vinculos),
      m_tabela(std::move(tabela))
{
    // Only rows added here are edited: nothing of the table is read into the edit dataset.
    m_tabela->setCondicao(QStringLiteral("1 = 0"));
}

TfrmEntradaEstoque::~TfrmEntradaEstoque() = default;

// Throws DbError when the base has no business library, so callers get a usable reference or an
// exception and need no null test.
TfrmFuncoesAplicativo& TfrmEntradaEstoque::funcoes() const
{
    if (!biblioteca())
        throw vk::db::DbError(QStringLiteral("business library not created"));
    return *biblioteca();
}

// The order of creation matters: beside() places a control next to one already laid out, so the
// search button needs edtCodReduzido and the name label needs the button.
void TfrmEntradaEstoque::montaProduto()
{
    edtCodBarras = entrada(pnlRegistro, "edtCodBarras", 200);
    m_painel.line(pnlRegistro, QStringLiteral("Cód.Barras / Nome"), edtCodBarras);
    edtReferencia = entrada(pnlRegistro, "edtReferencia", 200);
    m_painel.line(pnlRegistro, QString::fromUtf8("Referência"), edtReferencia);
    edtCodReduzido = entrada(pnlRegistro, "edtCodReduzido", 90);
    m_painel.line(pnlRegistro, QString::fromUtf8("Cód.Reduzido"), edtCodReduzido);
    btnLocalizaProduto = new QToolButton(pnlRegistro);
    btnLocalizaProduto->setObjectName(QStringLiteral("btnLocalizaProduto"));
    btnLocalizaProduto->resize(22, 22);
    if (dialogos())
        dialogos()->configuraImagemSpeed(btnLocalizaProduto, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar produto"));
    m_painel.beside(edtCodReduzido, btnLocalizaProduto);
    lblNomeProduto = new QLabel(pnlRegistro);
    lblNomeProduto->setObjectName(QStringLiteral("lblNomeProduto"));
    lblNomeProduto->resize(360, 22);
    m_painel.beside(btnLocalizaProduto, lblNomeProduto, 8);
    btnLocalizaProduto->show(); // made while the window is showing
    lblNomeProduto->show();
    // The date is registered under its column name, and escolheProduto finds the control again by
    // that same name to move the focus to it.
    m_painel.date(pnlRegistro, QStringLiteral("Data "), QStringLiteral("DATA_TROCA"));
    connect(edtCodBarras, &QLineEdit::returnPressed, this, &TfrmEntradaEstoque::edtCodBarrasExit);
    connect(edtReferencia, &QLineEdit::returnPressed, this, &TfrmEntradaEstoque::edtReferenciaExit);
    connect(edtCodReduzido, &QLineEdit::returnPressed, this, &TfrmEntradaEstoque::edtCodReduzidoExit);
    connect(btnLocalizaProduto, &QToolButton::clicked, this, &TfrmEntradaEstoque::btnLocalizaProdutoClick);
}

void TfrmEntradaEstoque::montaBotoesExtras()
{
    // Voltar, Incluir, Eliminar, Salvar, Cancelar: entries are never changed.
    vk::produto::escondeBotaoBarra(btnEditar);
    vk::produto::moveBotaoBarra(QStringLiteral("Eliminar"), m_p.palavra, btnEliminar, 3, tolBar);
    vk::produto::moveBotaoBarra(QStringLiteral("Salvar"), m_p.palavra, btnSalvar, 4, tolBar);
    vk::produto::moveBotaoBarra(QStringLiteral("Cancelar"), m_p.palavra, btnCancelar, 5, tolBar);
    vk::produto::escondeSeparadorBarra(tolBar, 6);
    dialogos()->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, tolBar, 0);
    dialogos()->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 5, tolBar, 0);
}

// Editar is already hidden and its click handler is empty; it is disabled here as well, after each
// activation.
void TfrmEntradaEstoque::depoisDeAtivar()
{
    btnEditar->setEnabled(false);
}

// Starts a row with today's date, quantity zero and product 0, meaning none chosen yet. The three
// edits and the name label are plain widgets not bound to the table, so they have to be emptied by
// hand or they would still show the previous entry's product.
void TfrmEntradaEstoque::aoIncluir()
{
    vk::db::Table& t = *m_tabela;
    t.FieldByName(QStringLiteral("DATA_TROCA")).setValue(QDate::currentDate());
    t.FieldByName(QStringLiteral("QTD_MER_DEV")).setValue(vk::Decimal());
    t.FieldByName(QStringLiteral("COD_MER_DEV")).setValue(0);
    for (QLineEdit* e : {edtCodBarras, edtReferencia, edtCodReduzido})
        e->clear();
    lblNomeProduto->clear();
    edtCodBarras->setFocus();
}

// The number is taken through the save's own operation and not in aoIncluir, so a row cancelled
// before Salvar has used none.
void TfrmEntradaEstoque::antesDeGravar(Operacao& op)
{
    m_tabela->FieldByName(QStringLiteral("COD_TROCA")).setValue(vk::estoque::proximoCodTroca(op.aplicativo()));
}

// If the user declines to discard, the window stays open with the row as it is.
void TfrmEntradaEstoque::btnVoltarClick()
{
    if (!confirmaDescarte())
        return;
    accept();
}

// Shared lookup for barcode and reference. Blank text or a mode other than 2 does nothing, and a
// result of 0 or less leaves the row's product untouched.
void TfrmEntradaEstoque::procura(const QString& coluna, const QString& texto, const QString& campoBusca)
{
    if (modo() != 2 || texto.trimmed().isEmpty())
        return;
    const int codigo = vk::estoque::produtoDoTexto(funcoes(), coluna, texto, campoBusca, {QStringLiteral("S")},
                                                   QStringLiteral("Cod_Red,Cod_bar,Nom_Mer,Ref_mer"));
    if (codigo > 0)
        escolheProduto(codigo);
}

void TfrmEntradaEstoque::edtCodBarrasExit()
{
    procura(QStringLiteral("Cod_bar"), edtCodBarras->text(), QStringLiteral("nom_mer"));
}

void TfrmEntradaEstoque::edtReferenciaExit()
{
    procura(QStringLiteral("Ref_mer"), edtReferencia->text(), QStringLiteral("Ref_mer"));
}

// A known code is taken directly. An unknown one shows the message and then opens the search
// window. Text that is empty or not a number converts to 0 and goes straight to the search.
void TfrmEntradaEstoque::edtCodReduzidoExit()
{
    if (modo() != 2)
        return;
    const int codigo = edtCodReduzido->text().trimmed().toInt();
    if (codigo > 0) {
        if (!m_aplicativo.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}},
                                        QStringLiteral("COD_RED"))
                 .isEmpty()) {
            escolheProduto(codigo);
            return;
        }
        dialogos()->Confirma(QString::fromUtf8("Produto não localizado"), QString(), 3);
    }
    btnLocalizaProdutoClick();
}

void TfrmEntradaEstoque::btnLocalizaProdutoClick()
{
    if (modo() != 2)
        return;
    const int codigo = buscaProdutos(funcoes().contexto(), {QStringLiteral("PRODUTO")});
    if (codigo <= 0) {
        // A cancelled search leaves 0 in the edit, so Enter there opens the search again; the
        // product in the row is not changed.
        edtCodReduzido->setText(QStringLiteral("0"));
        edtCodReduzido->setFocus();
        return;
    }
    escolheProduto(codigo);
}

void TfrmEntradaEstoque::escolheProduto(int codigo)
{
    if (modo() != 2)
        return;
    const QVariantMap p = m_aplicativo.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                                     {{QStringLiteral("c"), codigo}}, QStringLiteral("COD_RED, COD_BAR, NOM_MER"));
    // An unknown code changes neither the row nor the edits.
    if (p.isEmpty())
        return;
    const QString nome = p.value(QStringLiteral("NOM_MER")).toString();
    m_tabela->FieldByName(QStringLiteral("COD_MER_DEV")).setValue(codigo);
    // The row keeps at most the first 50 characters of the name, while the label shows it whole.
    m_tabela->FieldByName(QStringLiteral("NOM_MER_DEV")).setValue(nome.left(50));
    lblNomeProduto->setText(nome);
    edtCodReduzido->setText(QString::number(codigo));
    edtCodBarras->setText(p.value(QStringLiteral("COD_BAR")).toString());
    if (QWidget* data = m_painel.control(QStringLiteral("DATA_TROCA")))
        data->setFocus();
}
