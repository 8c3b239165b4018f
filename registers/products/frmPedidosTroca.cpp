/*
 * Lists the stored transfer orders in an upper grid with the lines of the current one below, and
 * inserts, deletes and prints orders. The record position of qryPedidos is the shared state:
 * pedidoAtual reads the order number from it, and mostraAtual passes that number to the label and
 * to qryItens. Code that moves qryPedidos therefore finishes with mostraAtual, or the lower grid
 * would still show another order. After a saved insert the calls run reabre, vaiPara, PrintPedido,
 * because printing takes whichever order is current.
 */
#include "frmPedidosTroca.h"

#include "PedidoTroca.h"
#include "registers/common/frmCadastroPadrao.h"
#include "frmPedidosTrocaDig.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPedidosTroca::TfrmPedidosTroca(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmPedidosTroca"));
    setWindowTitle(QStringLiteral("Pedidos de troca"));
    resize(900, 600);
    TdtmAplicativo& api = *m_ctx.aplicativo;
    qryPedidos = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    // The LEFT JOIN keeps an order whose seller has no row in VENDEDORES; its NOM_VEN is then
    // null. The ascending order puts the highest number last, which reabre relies on.
    qryPedidos->setSql(QStringLiteral("SELECT P.COD_PED_TROCA, P.DATA_EMI, P.EMP_BAI, P.EMP_REC, P.VLR_TOTAL, V.NOM_VEN, P.OBS_1, P.OBS_2, "
                                      "P.OBS_3, P.COD_VEN FROM PEDIDO_TROCA P LEFT JOIN VENDEDORES V ON V.COD_VEN = P.COD_VEN "
                                      "ORDER BY P.COD_PED_TROCA"));
    qryItens = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    // The inner join lists a line only if its product exists in MERCADORIAS. The parameter gets
    // its value in mostraAtual, so the query is not opened here.
    qryItens->setSql(QStringLiteral("SELECT I.COD_MER_DEV, I.NOM_MER_DEV, I.QTD_MER_DEV, I.VLR_UNI_MER_DEV, I.SUB_TOT_DEV, M.REF_MER, "
                                    "M.COD_BAR FROM TROCAMERCADORIAS I JOIN MERCADORIAS M ON I.COD_MER_DEV = M.COD_RED "
                                    "WHERE I.COD_TROCA = :Cod_ped_troca AND I.OPERACAO = 'TROCAS' ORDER BY I.COD_TROCA"));
    gridPedidos = new vk::ui::DataGrid(this);
    gridPedidos->setObjectName(QStringLiteral("gridPedidos"));
    gridPedidos->setDataSet(qryPedidos.get());
    gridPedidos->setGridColumns({{QStringLiteral("Pedido"), QStringLiteral("COD_PED_TROCA"), 70, true, {}},
                                 {QStringLiteral("Data "), QStringLiteral("DATA_EMI"), 90, true, {}},
                                 {QStringLiteral("Vendedor"), QStringLiteral("NOM_VEN"), 200, true, {}},
                                 {QStringLiteral("Empresa que baixa"), QStringLiteral("EMP_BAI"), 120, true, {}},
                                 {QStringLiteral("Empresa que recebe"), QStringLiteral("EMP_REC"), 120, true, {}},
                                 {QString::fromUtf8("Observação"), QStringLiteral("OBS_1"), 200, true, {}},
                                 {QStringLiteral("Total do pedido"), QStringLiteral("VLR_TOTAL"), 110, true, {}}});
    gridPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridPedidos->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("VLR_TOTAL"), 2}});
    gridItens = new vk::ui::DataGrid(this);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    gridItens->setDataSet(qryItens.get());
    gridItens->setGridColumns({{QStringLiteral("Codigo"), QStringLiteral("COD_MER_DEV"), 70, true, {}},
                               {QStringLiteral("Produto"), QStringLiteral("NOM_MER_DEV"), 380, true, {}},
                               {QStringLiteral("Qtd"), QStringLiteral("QTD_MER_DEV"), 90, true, {}},
                               {QString::fromUtf8("Unitário"), QStringLiteral("VLR_UNI_MER_DEV"), 100, true, {}},
                               {QStringLiteral("Subtotal"), QStringLiteral("SUB_TOT_DEV"), 100, true, {}}});
    gridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridItens->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("VLR_UNI_MER_DEV"), 2}, {QStringLiteral("SUB_TOT_DEV"), 2}});
    lblPedido = new QLabel(this);
    lblPedido->setObjectName(QStringLiteral("lblPedido"));
    // Passing this as parent hands the button to the dialog, which deletes it.
    auto botao = [this](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnIncluir = botao(QStringLiteral("Incluir "), "btnIncluir");
    btnEliminar = botao(QStringLiteral("Eliminar"), "btnEliminar");
    btnImprimir = botao(QStringLiteral("Imprimir"), "btnImprimir");
    btnImprimir->setToolTip(QStringLiteral("Visualizar/Imprimir Pacote Condicional "));
    btnSair = botao(QStringLiteral("Sair"), "btnSair");
    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {btnIncluir, btnEliminar, btnImprimir})
        barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnSair);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(gridPedidos, 2);
    v->addWidget(lblPedido);
    v->addWidget(gridItens, 3);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmPedidosTroca::btnIncluirClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmPedidosTroca::btnEliminarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmPedidosTroca::PrintPedido);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    // The clicked row becomes a record position by going to the first record and stepping forward:
    // row 3 means First and then three Next calls. This needs grid rows to be in the same order as
    // the query. The Eof test stops the walk if the row lies beyond the last record.
    connect(gridPedidos, &vk::ui::DataGrid::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) {
            qryPedidos->First();
            for (int r = 0; r < i.row() && !qryPedidos->Eof(); ++r)
                qryPedidos->Next();
            mostraAtual();
        }
    });
    // Comes last because reabre uses both grids, both queries and the label.
    reabre();
}

// Defined here rather than in the header, where vk::db::Query is only forward-declared: unique_ptr
// needs the complete type to delete it.
TfrmPedidosTroca::~TfrmPedidosTroca() = default;

// Runs the list query again to pick up inserted or deleted orders and ends on the highest number.
// The previous position is lost, so a caller that wants a certain order calls vaiPara afterwards.
void TfrmPedidosTroca::reabre()
{
    qryPedidos->Close();
    qryPedidos->Open();
    gridPedidos->refresh();
    qryPedidos->Last();
    mostraAtual();
}

// Returns 0 when the query is closed or has no rows; callers take 0 as "no current order".
int TfrmPedidosTroca::pedidoAtual() const
{
    return qryPedidos->Active() && !qryPedidos->IsEmpty() ? qryPedidos->FieldByName(QStringLiteral("COD_PED_TROCA")).AsInteger() : 0;
}

// Searches record by record from the start, as pedidoAtual reads the number at the current
// position. A number that is not in the list lets the loop run to Eof.
void TfrmPedidosTroca::vaiPara(int numero)
{
    for (qryPedidos->First(); !qryPedidos->Eof(); qryPedidos->Next())
        if (pedidoAtual() == numero)
            break;
    mostraAtual();
}

void TfrmPedidosTroca::mostraAtual()
{
    const int n = pedidoAtual();
    // RecNo counts from 1 and grid rows from 0, so record 1 selects row 0.
    if (!qryPedidos->IsEmpty())
        gridPedidos->setCurrentRecordRow(qryPedidos->RecNo() - 1);
    lblPedido->setText(n > 0 ? QStringLiteral("Pedido %1").arg(n) : QString());
    // The lines query is closed and opened again so that it runs with the new number. With no
    // current order it runs with 0.
    qryItens->Close();
    qryItens->setParam(QStringLiteral("Cod_ped_troca"), n);
    qryItens->Open();
    gridItens->refresh();
}

void TfrmPedidosTroca::btnIncluirClick()
{
    TfrmPedidosTrocaDig dig(m_ctx, this);
    vk::ui::execModal(dig);
    // Closing the entry form without a save leaves the number at 0, and the list is neither
    // reloaded nor printed.
    if (dig.numeroGravado() == 0)
        return;
    reabre();
    vaiPara(dig.numeroGravado());
    PrintPedido();
}

void TfrmPedidosTroca::btnEliminarClick()
{
    const int n = pedidoAtual();
    // The number is taken before the question is asked, so the delete works on the order that was
    // current at the click.
    if (n <= 0 || !m_ctx.funcoesEmUso())
        return;
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar pedido de troca?"), QStringLiteral("Pergunta"), 12))
        return;
    Operacao op(m_ctx);
    vk::estoque::eliminaPedidoTroca(op, *m_ctx.funcoesEmUso(), n);
    // If the operation did not go through, the list and its position stay as they are.
    if (!Tger_uteis::gravou(op))
        return;
    reabre();
    btnIncluir->setFocus();
}

// Serves both the button and the print after an insert. The seller's name comes from the current
// record of qryPedidos, not from a new lookup by n, so the query must stand on the order being
// printed.
void TfrmPedidosTroca::PrintPedido()
{
    const int n = pedidoAtual();
    if (n <= 0 || !vk::estoque::imprimeTrocaHook || !m_ctx.gerencia)
        return; // the receipt printers' transfer layout is not there: nothing prints
    // Stays false when there is no configuration object, so the setting is looked up only if one
    // exists.
    const bool variavel = m_ctx.atual(&Contexto::config) && m_ctx.atual(&Contexto::config)->BuscaSimNao(QStringLiteral("chkTam_var_condicion"));
    vk::estoque::imprimeTrocaHook(vk::estoque::impressaoPedidoTroca(*m_ctx.aplicativo, *m_ctx.gerencia, n,
                                                                    qryPedidos->FieldByName(QStringLiteral("NOM_VEN")).AsString(), variavel,
                                                                    TfrmCadastroPadrao::formatoNumeros().decimal));
}
