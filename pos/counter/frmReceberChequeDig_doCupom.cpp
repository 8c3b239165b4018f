/*
 * Holds the cheques typed for a document in the memory table tblCheque, which the grid shows
 * directly. btnMaisChequeClick appends what the entry dialog returns, btnMenosChequeClick deletes
 * the current row, and a change listener rewrites the total. Summing, checking and storing don't
 * read the table themselves: they go through cheques(), which copies the rows into a plain list.
 * Accepting or closing the window leaves the rows in place, so the owner can sum and store them
 * afterwards and calls zeraDataSet to start a new document.
 */
#include "frmReceberChequeDig_doCupom.h"

#include <core/Mensagens.h>
#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <devices/drivers/TextoCupom.h>
#include <finance/receivables/frmReceberChequeDig_V2.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FT = vk::db::FieldType;

TfrmReceberChequeDig_doCupom::TfrmReceberChequeDig_doCupom(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceberChequeDig_doCupom"));
    setWindowTitle(QStringLiteral("Lançamento de cheques"));
    // The table must have its fields and be open before the grid is bound to it and the first
    // total is computed.
    criaTabela();

    auto* raiz = new QVBoxLayout(this);
    lblCliente = new QLabel(this);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    QFont negrito = lblCliente->font();
    negrito.setBold(true);
    lblCliente->setFont(negrito);
    raiz->addWidget(lblCliente);

    auto* barra = new QHBoxLayout;
    auto botao = [this](const QString& texto, const char* nome, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        // Keeps QDialog from choosing one of these buttons as the default for an Enter that
        // reaches the window.
        b->setAutoDefault(false);
        return b;
    };
    btnMaisCheque = botao(QStringLiteral("+ Incluir"), "btnMaisCheque", QStringLiteral("Incluir cheque"));
    btnMenosCheque = botao(QStringLiteral("- Eliminar"), "btnMenosCheque", QStringLiteral("Eliminar cheque"));
    barra->addWidget(btnMaisCheque);
    barra->addWidget(btnMenosCheque);
    barra->addStretch();
    raiz->addLayout(barra);

    gridcheque = new vk::ui::DataGrid(this);
    gridcheque->setObjectName(QStringLiteral("gridcheque"));
    gridcheque->setDataSet(&tblCheque);
    // Columns find their data by field name, so their order here is free and differs from the
    // order in criaTabela. A field renamed there has to be renamed here, in cheques() and in
    // btnMaisChequeClick.
    gridcheque->setGridColumns({{QStringLiteral("Banco"), QStringLiteral("Banco"), 70, false, {}},
                                {QStringLiteral("Agência"), QStringLiteral("Agencia"), 80, false, {}},
                                {QStringLiteral("Conta"), QStringLiteral("Conta"), 110, false, {}},
                                {QStringLiteral("Cheque"), QStringLiteral("Cheque"), 90, false, {}},
                                {QStringLiteral("Bom para"), QStringLiteral("Data_Ven"), 100, false, {}},
                                {QStringLiteral("Valor"), QStringLiteral("vlr_che"), 110, false, {}},
                                {QStringLiteral("Emitente"), QStringLiteral("Emitente"), 220, false, {}}});
    gridcheque->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("vlr_che"), 2}});
    gridcheque->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(gridcheque, 1);

    auto* rodape = new QHBoxLayout;
    lblSoma = new QLabel(this);
    lblSoma->setObjectName(QStringLiteral("lblSoma"));
    rodape->addWidget(lblSoma);
    rodape->addStretch();
    btnConfirma = botao(QStringLiteral("Confirma cheques"), "btnConfirma", QString());
    btnFechar = botao(QStringLiteral("Fechar Janela"), "btnFechar", QString());
    rodape->addWidget(btnConfirma);
    rodape->addWidget(btnFechar);
    raiz->addLayout(rodape);
    resize(860, 420);

    connect(btnMaisCheque, &QPushButton::clicked, this, [this] { btnMaisChequeClick(); });
    connect(btnMenosCheque, &QPushButton::clicked, this, [this] { btnMenosChequeClick(); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { btnConfirmaClick(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
    // This is why the add and delete handlers don't refresh the total themselves. A change made to
    // tblCheque from outside the class updates the label in the same way.
    tblCheque.addChangeListener([this](vk::db::MemTable::Change, int) { mostraSoma(); });
    // Gives the label its first text, as nothing has changed in the table yet.
    mostraSoma();
}

TfrmReceberChequeDig_doCupom::~TfrmReceberChequeDig_doCupom() = default;

// Closes the table and drops any old fields before declaring them, so a second run wouldn't add
// each field twice.
void TfrmReceberChequeDig_doCupom::criaTabela()
{
    tblCheque.Close();
    tblCheque.clearFields();
    tblCheque.addField(QStringLiteral("Banco"), FT::Integer);
    tblCheque.addField(QStringLiteral("Agencia"), FT::Integer);
    tblCheque.addField(QStringLiteral("Cheque"), FT::Integer);
    tblCheque.addField(QStringLiteral("Data_Ven"), FT::Date);
    tblCheque.addField(QStringLiteral("vlr_che"), FT::Numeric, 0, 2);
    // The account is text although only digits are stored in it; the bank, branch and cheque
    // numbers are integers.
    tblCheque.addField(QStringLiteral("Conta"), FT::String, 20);
    // The width of 40 is matched by the cut made in btnMaisChequeClick; change both together.
    tblCheque.addField(QStringLiteral("Emitente"), FT::String, 40);
    tblCheque.CreateDataSet();
    tblCheque.Open();
}

// Recreates the data over the fields criaTabela declared, without declaring them again. The total
// is refreshed explicitly, so it doesn't depend on the table reporting the reopening as a change.
void TfrmReceberChequeDig_doCupom::zeraDataSet()
{
    tblCheque.Close();
    tblCheque.CreateDataSet();
    tblCheque.Open();
    mostraSoma();
}

QList<vk::frente::ChequeDigitado> TfrmReceberChequeDig_doCupom::cheques() const
{
    QList<vk::frente::ChequeDigitado> lista;
    // A closed table gives an empty list, so the sum, the check and the storing simply find no
    // cheques.
    if (!tblCheque.Active()) return lista;
    auto coluna = [this](const char* nome) { return tblCheque.fieldIndex(QLatin1String(nome)); };
    // The columns are looked up by name once, before the loop, and not again for each row.
    const int banco = coluna("Banco"), agencia = coluna("Agencia"), cheque = coluna("Cheque"), vencimento = coluna("Data_Ven"),
              valor = coluna("vlr_che"), conta = coluna("Conta"), emitente = coluna("Emitente");
    // Rows are read by number and the table's current row isn't moved, so computing the total
    // doesn't disturb the grid's selection. Incomplete rows are copied too, since
    // linhasIncompletas needs them to report them under their right number.
    for (int r = 0; r < tblCheque.rowCount(); ++r) {
        vk::frente::ChequeDigitado c;
        c.banco = tblCheque.valueAt(r, banco).toInt();
        c.agencia = tblCheque.valueAt(r, agencia).toInt();
        c.cheque = tblCheque.valueAt(r, cheque).toInt();
        c.vencimento = tblCheque.valueAt(r, vencimento).toDate();
        // An amount that can't be read as a decimal becomes a default Decimal. In the same way an
        // empty number gives 0 and an empty date an invalid QDate.
        c.valor = vk::decimalOf(tblCheque.valueAt(r, valor)).value_or(vk::Decimal());
        c.conta = tblCheque.valueAt(r, conta).toString();
        c.emitente = tblCheque.valueAt(r, emitente).toString();
        lista << c;
    }
    return lista;
}

vk::Decimal TfrmReceberChequeDig_doCupom::Soma_os_cheques() const
{
    // Computed anew at each call, so there is no stored total that could fall behind the rows.
    return vk::frente::somaCheques(cheques());
}

void TfrmReceberChequeDig_doCupom::GravaDataSet_no_BD(TdtmReceber& receber, int numero, const QString& tipo) const
{
    // The customer and seller are read at this moment, so they must still belong to the document
    // being stored. The rows stay in the table; emptying it is a separate call to zeraDataSet.
    vk::frente::gravaChequesDoDocumento(receber, cheques(), numero, tipo, CodCliente, CodVendedor, NomeCliente);
}

QStringList TfrmReceberChequeDig_doCupom::linhasIncompletas() const
{
    QStringList linhas;
    const auto lista = cheques();
    for (int i = 0; i < lista.size(); ++i) {
        // An empty result means the row is complete. Numbers shown count from 1: a row at index 2
        // lacking two items gives one line, "Cheque 3: falta" and both names joined by a comma.
        const QStringList falta = lista.at(i).faltando();
        if (!falta.isEmpty())
            linhas << QStringLiteral("Cheque %1: falta %2").arg(i + 1).arg(falta.join(QStringLiteral(", ")));
    }
    return linhas;
}

void TfrmReceberChequeDig_doCupom::mostraSoma()
{
    if (lblSoma) lblSoma->setText(QStringLiteral("Total dos cheques: ") + vk::dispositivos::textoValor(Soma_os_cheques(), 2, true));
}

void TfrmReceberChequeDig_doCupom::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmReceberChequeDig_doCupom::FormActivate()
{
    // Written at each showing because the caller sets the customer after construction.
    lblCliente->setText(QStringLiteral("Cliente: ") + QString::number(CodCliente) + QStringLiteral(" - ") + NomeCliente);
    mostraSoma();
}

void TfrmReceberChequeDig_doCupom::btnMaisChequeClick()
{
    TfrmReceberChequeDig_V2 entrada(m_ctx, this);
    // The entry window is placed in relation to the top-level window of the parent, or to this one
    // when there is no parent. The call below takes y before x and height before width.
    QWidget* principal = parentWidget() ? parentWidget()->window() : this;
    m_ctx.dialogosEmUso()->ConfigFormVorlenModal(&entrada, principal->y(), principal->x(), principal->height(), principal->width(),
                                     QStringLiteral("formFilho"));
    entrada.ChamadoPorVenda = 1;
    // The reset comes before the presets, so it can't wipe the customer, seller, date and issuer
    // filled in next.
    entrada.zeraDados();
    entrada.edtCliente->setText(QString::number(CodCliente));
    entrada.edtVend->setText(QString::number(CodVendedor));
    entrada.edtEmis->setDate(QDate::currentDate());
    entrada.edtemitente->setText(NomeCliente);
    // A series of cheques of one account is typed quickly: the current row's account comes preset.
    if (!tblCheque.IsEmpty()) {
        // Only bank, branch and account are carried over. The cheque number, due date and amount
        // are left to be typed for each cheque.
        entrada.edtBanco->setText(tblCheque.FieldByName(QStringLiteral("Banco")).AsString());
        entrada.edtAgencia->setText(tblCheque.FieldByName(QStringLiteral("Agencia")).AsString());
        entrada.edtConta->setText(tblCheque.FieldByName(QStringLiteral("Conta")).AsString());
    }
    // Nothing has been appended yet, so cancelling leaves the table as it was.
    if (vk::ui::execModal(entrada) != QDialog::Accepted) return;
    // This is the register's type from vk::receber, not the vk::frente type of the same name that
    // cheques() returns.
    const vk::receber::ChequeDigitado c = entrada.chequeDigitado();
    tblCheque.Append();
    tblCheque.FieldByName(QStringLiteral("Banco")).setValue(c.banco);
    tblCheque.FieldByName(QStringLiteral("Agencia")).setValue(c.agencia);
    tblCheque.FieldByName(QStringLiteral("Cheque")).setValue(c.cheque);
    tblCheque.FieldByName(QStringLiteral("Data_Ven")).setValue(c.vencimento);
    tblCheque.FieldByName(QStringLiteral("vlr_che")).setValue(c.valor);
    // The account is kept as the number its digits make.
    tblCheque.FieldByName(QStringLiteral("Conta")).setValue(QString::number(vk::frente::numeroConta(c.conta)));
    // Cut to the 40 characters of the field, so a long issuer name fits.
    tblCheque.FieldByName(QStringLiteral("Emitente")).setValue(c.emitente.left(40));
    tblCheque.Post();
}

void TfrmReceberChequeDig_doCupom::btnMenosChequeClick()
{
    // With no rows there is no current one to delete, and the question would make no sense.
    if (tblCheque.IsEmpty()) return;
    if (!ConfirmaSimNao(QStringLiteral("Eliminar cheque ?"))) return;
    tblCheque.Delete();
}

void TfrmReceberChequeDig_doCupom::btnConfirmaClick()
{
    // Settles a row still being edited before the rows are read, so the check here and the
    // caller's later sum work on the same data.
    tblCheque.CheckBrowseMode();
    // A row the cashier left incomplete is neither summed nor stored: say which and why.
    const QStringList incompletas = linhasIncompletas();
    // The question appears only when something is missing. Answering no returns to the window with
    // all rows kept, so they can be corrected.
    if (!incompletas.isEmpty() &&
        !ConfirmaSimNao(incompletas.join(QStringLiteral("\r\n")) +
                        QStringLiteral("\r\n\r\nCheques incompletos não são somados nem gravados. Confirma?")))
        return;
    // Nothing is stored here; the owner does that later through GravaDataSet_no_BD.
    accept();
}

void TfrmReceberChequeDig_doCupom::btnFecharClick()
{
    tblCheque.CheckBrowseMode();
    // Rejecting isn't an undo: cheques added or removed while the window was open stay that way.
    reject();
}
