/*
 * Shows what one customer owes: the titles in the receivables database and, when a setting asks
 * for it, the balances held by other stores. Codigo, Nome and Limite must be set before LoadDados,
 * which fills both grids, adds both sources into m_devedor and then writes the totals. The first
 * showing builds the tool bar and loads the grid column layouts; the first close after that saves
 * them. The paid-accounts window is reached through the hook abreContasJaPagas.
 */
#include "frmClientesSaldoContas_V2.h"

#include "registers/common/CamposCadastro.h"
#include "registers/common/frmCadastroPadrao.h"

#include "base/frmfuncvkq.h"
#include "core/rules/ConexaoLojasRede.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/dtmReceber.h"
#include "platform/db/Query.h"
#include "platform/ui/Align.h"
#include "platform/ui/ModalDoor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NumberFormat.h"

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using vk::ui::Align;

namespace {

// The column layouts are loaded and saved under this key, so showEvent and FormClose must keep
// using the same one.
const QString kChaveForm = QStringLiteral("frmClientesSaldoContas_V2");
const QColor kCorAtraso(242, 124, 121);
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

bool saldosDeOutrasLojas(const Contexto& ctx)
{
    return vk::produto::ajusteLigado(ctx, "recWeb_Habil_Saldo");
}

QFrame* painel(QWidget* pai, const char* nome, Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

} // namespace

// Builds the in-memory tables first and then the widgets, since the grids are attached to those
// tables here. No customer data is read until LoadDados.
TfrmClientesSaldoContas_V2::TfrmClientesSaldoContas_V2(const Contexto& ctx, TdtmReceber& receber, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_receber(receber)
{
    setObjectName(QStringLiteral("frmClientesSaldoContas_V2"));
    setWindowTitle(QStringLiteral("Consulta Contas em Aberto do Cliente"));
    resize(1000, 600);
    using vk::db::FieldType;
    // LoadDados appends rows by position, so the order of these fields must match the order of the
    // values in its AppendRecord call.
    tblAtraso.addField(QStringLiteral("Titulo"), FieldType::String, 30);
    tblAtraso.addField(QStringLiteral("Parcela"), FieldType::Integer);
    tblAtraso.addField(QStringLiteral("Vencimento"), FieldType::Date);
    tblAtraso.addField(QStringLiteral("ValorPar"), FieldType::Numeric, 18, 2);
    tblAtraso.addField(QStringLiteral("ValorSal"), FieldType::Numeric, 18, 2);
    tblAtraso.addField(QStringLiteral("Empresa"), FieldType::Integer);
    tblAtraso.addField(QStringLiteral("Dias"), FieldType::Integer);
    tblAtraso.CreateDataSet();
    // An empty table for gridWeb to show while no store balances are attached; the destructor puts
    // it back.
    m_semLojas.addField(QStringLiteral("ap_loja"), FieldType::String, 30);
    m_semLojas.CreateDataSet();

    // showEvent finds this panel by its object name, so the name must be the same in both places.
    auto* base = painel(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painel(base, "pnlTolBarTitulo", Align::Top);
    tolBar = painel(base, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    btnVoltar = new QToolButton(tolBar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnConsulta = new QToolButton(tolBar);
    btnConsulta->setObjectName(QStringLiteral("btnConsulta"));
    auto* totais = painel(base, "pnlTotais", Align::Top);
    totais->resize(totais->width(), 56);
    // Places a caption and returns the label to its right, which receives the value. With x = 340
    // the value runs from 470 to 670, exactly where the next caption begins.
    auto rotulo = [totais](const QString& texto, int x, int y, const char* nome) {
        auto* l = new QLabel(texto, totais);
        l->move(x, y);
        l->resize(150, 22);
        auto* valor = new QLabel(totais);
        valor->setObjectName(QLatin1String(nome));
        valor->setGeometry(x + 130, y, 200, 22);
        return valor;
    };
    lblCliente = rotulo(QStringLiteral("Cliente:"), 10, 4, "lblCliente");
    // The customer name has its row to itself, so it may be wider than the 200 pixels of the
    // amounts.
    lblCliente->resize(500, 22);
    lblLimite = rotulo(QString::fromUtf8("Limite de crédito:"), 10, 28, "lblLimite");
    lblSaldoD = rotulo(QStringLiteral("Saldo devedor:"), 340, 28, "lblSaldoD");
    lblSaldo = rotulo(QString::fromUtf8("Saldo disponível:"), 670, 28, "lblSaldo");
    gridWeb = new vk::ui::DataGrid(base);
    gridWeb->setObjectName(QStringLiteral("gridWeb"));
    gridWeb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridWeb->resize(gridWeb->width(), 130);
    vk::ui::setAlign(gridWeb, Align::Bottom);
    // Stays hidden unless LoadDados finds the other-stores setting on.
    gridWeb->hide();
    grid = new vk::ui::DataGrid(base);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(grid, Align::Client);
    grid->setDataSet(&tblAtraso);
    grid->setGridColumns({coluna(QStringLiteral("Titulo"), QStringLiteral("Titulo"), 120),
                          coluna(QStringLiteral("Parcela"), QStringLiteral("Parcela"), 60),
                          coluna(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), 90),
                          coluna(QStringLiteral("Valor parcela"), QStringLiteral("ValorPar"), 100),
                          coluna(QStringLiteral("Valor saldo"), QStringLiteral("ValorSal"), 100),
                          coluna(QStringLiteral("Empresa"), QStringLiteral("Empresa"), 60),
                          coluna(QStringLiteral("Dias de atraso"), QStringLiteral("Dias"), 90)});
    // A title past its due date is painted red, cell by cell, unless selected.
    grid->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool selecionada) {
        if (selecionada)
            return;
        const QDate venc = g.dataSetModel().value(i.row(), QStringLiteral("Vencimento")).toDate();
        // A title due today is not yet late, and one without a valid due date is left unpainted.
        if (!venc.isValid() || venc >= QDate::currentDate())
            return;
        // The fill comes before the default drawing; the other way round the colour would cover
        // the text.
        p.fillRect(r, kCorAtraso);
        g.DefaultDrawColumnCell(p, r, i);
    });
    gridWeb->setDataSet(&m_semLojas);
    // Amounts with the user's separators and two decimals (the exchange keeps them as floats).
    grid->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    gridWeb->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("VLRVENCER"), 2},
                                                                                 {QStringLiteral("VLRVENCIDO"), 2},
                                                                                 {QStringLiteral("VLRCREDITO"), 2}});
    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnConsulta, &QToolButton::clicked, this, &TfrmClientesSaldoContas_V2::btnConsultaClick);
}

TfrmClientesSaldoContas_V2::~TfrmClientesSaldoContas_V2()
{
    // The grid lets go of the exchange's table before the exchange goes.
    gridWeb->setDataSet(&m_semLojas);
}

// Can be called again for another customer or to refresh: the total and the local titles are
// rebuilt from nothing. The remote part runs first and may fail without stopping the local one.
void TfrmClientesSaldoContas_V2::LoadDados()
{
    gridWeb->hide();
    // Both loops below add to this total, so without the reset a second load would count the debt
    // twice.
    m_devedor = vk::Decimal();
    if (saldosDeOutrasLojas(m_ctx)) {
        gridWeb->show();
        // Kept as a member rather than a local because gridWeb goes on showing its tblContas after
        // this method returns.
        if (!m_web)
            m_web = std::make_unique<TConexaoLojasRede>(m_ctx);
        // A server that does not answer is told to the user; the local titles still count.
        if (!m_web->ConectBanco()) vk::ui::ShowMessage(m_web->mensagemSemConexao());
        else {
            // The other stores are asked by CPF or CNPJ, not by this database's customer code.
            const QVariantMap c = m_receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"),
                                                          {{QStringLiteral("c"), Codigo}}, QStringLiteral("TIPOCLI,CPF,CNPJ"));
            // Any type other than F, a missing one included, takes the CNPJ branch. Spaces and
            // case do not matter: " f " still counts as F.
            const bool fisico = c.value(QStringLiteral("TIPOCLI")).toString().trimmed().toUpper() == QLatin1String("F");
            const QString documento = fisico ? FormataMascara(c.value(QStringLiteral("CPF")).toString(), QStringLiteral("CPF"))
                                             : FormataMascara(c.value(QStringLiteral("CNPJ")).toString(), QStringLiteral("CNPJ"));
            m_web->SelcionarContas(documento);
            // The connection can be closed here because the rows are read below from tblContas, a
            // table in memory.
            m_web->DisConectBanco();
            vk::db::MemTable& lojas = m_web->tblContas;
            for (int r = 0; r < lojas.RecordCount(); ++r) {
                // An amount that gives no decimal counts as zero instead of stopping the sum.
                const auto valor = [&](const char* campo) {
                    return vk::decimalOf(lojas.valueAt(r, lojas.fieldIndex(QLatin1String(campo)))).value_or(vk::Decimal());
                };
                // Each amount is rounded before it is added, so the total agrees with the
                // two-decimal figures in the grid: 10.004 and 10.004 add 20.00, not 20.01. Credits
                // (vlrCredito) are shown but not deducted here.
                m_devedor += valor("vlrVencer").round(2) + valor("vlrVencido").round(2);
            }
            gridWeb->setDataSet(&lojas);
            gridWeb->setGridColumns({coluna(QStringLiteral("Loja"), QStringLiteral("ap_loja"), 180),
                                     coluna(QStringLiteral("A vencer"), QStringLiteral("vlrVencer"), 100),
                                     coluna(QStringLiteral("Vencido"), QStringLiteral("vlrVencido"), 100),
                                     coluna(QString::fromUtf8("Créditos"), QStringLiteral("vlrCredito"), 100),
                                     coluna(QString::fromUtf8("1º Vencimento"), QStringLiteral("pVenc"), 100),
                                     coluna(QStringLiteral("Ult.Vencimento"), QStringLiteral("uVenc"), 100)});
        }
    }

    tblAtraso.EmptyDataSet();
    const QDate hoje = QDate::currentDate();
    vk::db::Query q(m_receber.mainDb, &m_receber.mainTx);
    // The customer is the only filter, so titles of every company are listed, ordered by due date.
    q.setSql(QStringLiteral("Select c.nro_tit, c.vlr_par, c.vlr_saldo, c.data_ven, c.nro_par, c.cod_emp\n"
                            "From ContasaReceber c\nwhere c.cod_cli = :cliente\norder by c.data_ven"));
    q.setParam(QStringLiteral("cliente"), Codigo);
    // Keeps the grid from following each appended row; it must be paired with the EnableControls
    // after the loop.
    tblAtraso.DisableControls();
    for (q.Open(); !q.Eof(); q.Next()) {
        const vk::Decimal saldo = q.FieldByName(QStringLiteral("VLR_SALDO")).AsDecimal();
        m_devedor += saldo;
        const QDate venc = q.FieldByName(QStringLiteral("DATA_VEN")).AsDate();
        // Positive when the due date has passed: due on the 10th and seen on the 15th gives 5. Due
        // on the 20th gives -5, which is stored as 0 below, as is a missing date.
        const qint64 atraso = venc.isValid() ? venc.daysTo(hoje) : 0;
        tblAtraso.AppendRecord({q.FieldByName(QStringLiteral("NRO_TIT")).AsString(), q.FieldByName(QStringLiteral("NRO_PAR")).AsInteger(),
                                venc, QVariant(q.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()), QVariant(saldo),
                                q.FieldByName(QStringLiteral("COD_EMP")).AsInteger(), int(atraso >= 1 ? atraso : 0)});
    }
    q.Close();
    // Appending leaves the cursor on the last row, so it is moved back to the top before the grid
    // is reconnected.
    tblAtraso.First();
    tblAtraso.EnableControls();
    grid->refresh();

    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    // Written only now that m_devedor holds the remote and the local amounts.
    lblSaldoD->setText(QStringLiteral("R$ ") + vk::ui::formatNumber(m_devedor, 2, f));
    lblSaldo->setText(QStringLiteral("R$ ") + vk::ui::formatNumber(saldoDisponivel(), 2, f));
    lblLimite->setText(QStringLiteral("R$ ") + vk::ui::formatNumber(Limite, 2, f));
    lblCliente->setText(Nome);
}

// The hook is optional; while it is unset a click does nothing.
void TfrmClientesSaldoContas_V2::btnConsultaClick()
{
    if (abreContasJaPagas)
        abreContasJaPagas(Codigo, Nome);
}

// The set-up runs on the first showing only; later showings keep the tool bar and columns as they
// are.
void TfrmClientesSaldoContas_V2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraVez)
        return;
    // Also tells FormClose that the layouts have been loaded and may be saved.
    m_primeiraVez = false;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("contas ja pagas pelo cliente"), btnConsulta, 2, tolBar, 0);
    // The button's state is decided only here, so the owner must set the hook before the first
    // showing.
    btnConsulta->setEnabled(static_cast<bool>(abreContasJaPagas));
    u.Criar_Tol_Bar_titulo(findChild<QFrame*>(QStringLiteral("pnlPrincipal")), pnlTolBarTitulo, tolBar,
                           QStringLiteral("Consulta saldo de conta de clientes"));
    u.CriarMenuRapido(this, kChaveForm);
    u.ConfigColunasGrid(grid, QStringLiteral("Load"), kChaveForm, true);
    u.ConfigColunasGrid(gridWeb, QStringLiteral("Load"), kChaveForm, true);
    // Comes last so that the panels are laid out with the finished title and tool bar.
    vk::ui::realign(findChild<QFrame*>(QStringLiteral("pnlPrincipal")));
}

// Reached from both closeEvent and done, and closing the window can pass through both, because
// QDialog's close handling calls reject, which ends in done. m_fechado lets only the first call
// save.
void TfrmClientesSaldoContas_V2::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    // A dialog that was never shown has loaded no layout, so saving would overwrite the stored one
    // with the columns set in code.
    if (!m_primeiraVez) {
        m_ctx.dialogosEmUso()->ConfigColunasGrid(grid, QStringLiteral("Save"), kChaveForm, true);
        m_ctx.dialogosEmUso()->ConfigColunasGrid(gridWeb, QStringLiteral("Save"), kChaveForm, true);
    }
}

void TfrmClientesSaldoContas_V2::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

// accept and reject both end here, so leaving by btnVoltar or the Escape key saves the layouts
// too.
void TfrmClientesSaldoContas_V2::done(int r)
{
    FormClose();
    QDialog::done(r);
}
