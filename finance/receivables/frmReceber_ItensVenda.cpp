/*
 * Shows the item lines of one sale operation in a read-only grid, reading them by coupon, service
 * order or invoice according to a two-letter type. The free function at the end drives it: it
 * builds the dialog, loads the rows into an in-memory table, and opens the window modally only if
 * there is at least one row. The constructor must have created that table and bound it to the grid
 * before a load. The first show restores the grid's column layout and closing stores it again.
 */
#include "frmReceber_ItensVenda.h"

#include "PaineisReceber.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QLabel>
#include <QToolButton>

using vk::ui::Align;

namespace {

// Loading and saving the column layout must use the same key, or the saved widths would not come
// back.
const QString kChaveForm = QStringLiteral("frmReceber_ItensVenda");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// The numbers the title keeps as text; anything else names no operation.
int numero(const QString& texto)
{
    // Spaces around the digits are accepted: " 12 " gives 12, while an empty text or "12A" gives
    // -1, which carregaItens refuses as an operation number.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

TfrmReceber_ItensVenda::TfrmReceber_ItensVenda(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceber_ItensVenda"));
    setWindowTitle(QStringLiteral("Itens Vendas"));
    resize(900, 500);
    using vk::db::FieldType;
    // The order of these fields is a contract with carregaItens, whose AppendRecord fills them by
    // position. A field added or moved here must be moved there too.
    tblItens.addField(QStringLiteral("cod_pro"), FieldType::Integer);
    tblItens.addField(QStringLiteral("cod_bar"), FieldType::String, 20);
    tblItens.addField(QStringLiteral("Referencia"), FieldType::String, 30);
    tblItens.addField(QStringLiteral("Produto"), FieldType::String, 40);
    tblItens.addField(QStringLiteral("vlr_uni"), FieldType::Numeric, 18, 2);
    tblItens.addField(QStringLiteral("qtd_ven"), FieldType::Numeric, 18, 3);
    tblItens.addField(QStringLiteral("total"), FieldType::Numeric, 18, 2);
    tblItens.CreateDataSet();

    pnlPrincipal = painelAlinhado(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painelAlinhado(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    tolBar = painelAlinhado(pnlPrincipal, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    btnVoltar = new QToolButton(tolBar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    auto* cab = painelAlinhado(pnlPrincipal, "pnlCabecalho", Align::Top);
    cab->resize(cab->width(), 50);
    auto* titulo = new QLabel(QStringLiteral("ITENS DA OPERAÇÃO"), cab);
    titulo->setGeometry(10, 2, 400, 22);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lblVendedor = new QLabel(cab);
    lblVendedor->setObjectName(QStringLiteral("lblVendedor"));
    lblVendedor->setGeometry(10, 26, 600, 22);
    grid = new vk::ui::DataGrid(pnlPrincipal);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(grid, Align::Client);
    grid->setDataSet(&tblItens);
    grid->setGridColumns({coluna(QStringLiteral("Codigo"), QStringLiteral("cod_pro"), 70), coluna(QStringLiteral("Código de barras"), QStringLiteral("cod_bar"), 110),
                          coluna(QStringLiteral("Referencia"), QStringLiteral("Referencia"), 110),
                          coluna(QStringLiteral("Produto"), QStringLiteral("Produto"), 260),
                          coluna(QStringLiteral("Unitário"), QStringLiteral("vlr_uni"), 90),
                          coluna(QStringLiteral("Quantidade"), QStringLiteral("qtd_ven"), 90),
                          coluna(QStringLiteral("Total"), QStringLiteral("total"), 90)});
    grid->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmReceber_ItensVenda::btnVoltarClick);
}

// Replaces the table's rows with the items of the given operation and returns how many there are.
// The desk and customer count only for a coupon.
int TfrmReceber_ItensVenda::carregaItens(const QString& tipoOp, const QString& numeroOp, const QString& numeroCx,
                                         const QString& vendedor, const QString& cliente)
{
    // Emptying comes first, so an unknown type or an invalid number returns 0 instead of the
    // previous operation's items.
    tblItens.EmptyDataSet();
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    lblVendedor->setText(QStringLiteral("Vendedor: ") +
                         ap.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :c"), {{QStringLiteral("c"), numero(vendedor)}},
                                          QStringLiteral("NOM_VEN"))
                             .value(QStringLiteral("NOM_VEN"))
                             .toString());
    const QString tipo = tipoOp.trimmed().toUpper();
    const int op = numero(numeroOp);
    QString sql;
    QVariantMap p{{QStringLiteral("op"), op}};
    // The inner join drops coupon items whose product is no longer registered, unlike the left
    // joins of the other two types.
    if (tipo == QLatin1String("CF")) {
        // A coupon's items: its number, desk and customer together.
        sql = QStringLiteral("select i.cod_mer, i.vlr_uni, i.sub_tot, i.qtd_ven, m.cod_bar, m.nom_mer, m.Ref_mer "
                             "from ITENSCUPOM i join Mercadorias m on i.cod_mer = m.cod_red "
                             "where i.nro_cupom = :op and i.nro_cx = :cx and i.cod_cli = :cli order by i.Nro_Item");
        // Only the coupon query names these two parameters, so they are bound in this branch
        // alone. Text that is no number is bound as -1.
        p.insert(QStringLiteral("cx"), numero(numeroCx));
        p.insert(QStringLiteral("cli"), numero(cliente));
    } else if (tipo == QLatin1String("OS")) {
        // A product missing since is listed without name, barcode and reference.
        sql = QStringLiteral("select i.cod_mer, i.vlr_uni, i.sub_total sub_tot, i.qtd_ord qtd_ven, m.cod_bar, m.nom_mer, m.Ref_mer "
                             "from ITENS_ORDEM i left join Mercadorias m on i.cod_mer = m.cod_red where i.cod_ord = :op");
    } else if (tipo == QLatin1String("NF")) {
        // The quantity column has another name in each item table; the alias to qtd_ven lets one
        // loop read all three results.
        sql = QStringLiteral("select i.cod_mer, i.vlr_uni, i.sub_tot, i.qtd_mer qtd_ven, m.cod_bar, m.nom_mer, m.Ref_mer "
                             "from Itens_Nota i left join Mercadorias m on i.cod_mer = m.cod_red where i.nro_ven = :op");
    }
    // An empty sql means the type was none of CF, OS and NF.
    if (!sql.isEmpty() && op >= 0) {
        vk::db::Query q(ap.mainDb, sql, p, &ap.mainTx);
        // The grid is detached while rows are appended, so it does not follow every insertion; the
        // cursor returns to the first row before it is attached again.
        tblItens.DisableControls();
        // Reference and name are cut to their field widths, so a 55-character name keeps its first
        // 40. The total is the stored subtotal, not unit price times quantity.
        for (q.Open(); !q.Eof(); q.Next())
            tblItens.AppendRecord({q.FieldByName(QStringLiteral("COD_MER")).AsInteger(), q.FieldByName(QStringLiteral("COD_BAR")).AsString(),
                                   q.FieldByName(QStringLiteral("REF_MER")).AsString().left(30),
                                   q.FieldByName(QStringLiteral("NOM_MER")).AsString().left(40),
                                   QVariant(q.FieldByName(QStringLiteral("VLR_UNI")).AsDecimal()),
                                   QVariant(q.FieldByName(QStringLiteral("QTD_VEN")).AsDecimal()),
                                   QVariant(q.FieldByName(QStringLiteral("SUB_TOT")).AsDecimal())});
        q.Close();
        tblItens.First();
        tblItens.EnableControls();
    }
    grid->refresh();
    return tblItens.RecordCount();
}

// Despite its name it writes nothing to the database: it loads the rows and, when there are none,
// tells the user and returns false.
bool TfrmReceber_ItensVenda::GRAVADATASET(const QString& tipoOp, const QString& numeroOp, const QString& numeroCx,
                                          const QString& vendedor, const QString& cliente)
{
    if (carregaItens(tipoOp, numeroOp, numeroCx, vendedor, cliente) > 0) return true;
    ger_uteis->Confirma(QStringLiteral("Não existe itens desta conta !"), QStringLiteral("Mensagem"), 3);
    return false;
}

void TfrmReceber_ItensVenda::btnVoltarClick()
{
    done(1);
}

void TfrmReceber_ItensVenda::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraVez) return;
    // Qt sends a show event each time the window is shown; the flag keeps the toolbar and menu
    // from being set up twice.
    m_primeiraVez = false;
    Tger_uteis& u = *ger_uteis;
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QStringLiteral("Itens da venda"));
    u.CriarMenuRapido(this, kChaveForm);
    // The columns must already exist here, which the constructor ensures.
    u.ConfigColunasGrid(grid, QStringLiteral("Load"), kChaveForm, true);
    vk::ui::realign(pnlPrincipal);
}

void TfrmReceber_ItensVenda::done(int r)
{
    // Every way of closing a dialog, Escape included, passes through done, so the layout is saved
    // here, and once only. A window never shown has not loaded its layout, and saving it would
    // replace the user's with the default.
    if (!m_fechado && !m_primeiraVez) {
        m_fechado = true;
        ger_uteis->ConfigColunasGrid(grid, QStringLiteral("Save"), kChaveForm, true);
    }
    QDialog::done(r);
}

void mostraItensDaConta(const Contexto& ctx, QWidget* opener, const QString& tipoOp, const QString& numeroOp,
                        const QString& numeroCx, const QString& vendedor, const QString& cliente)
{
    TfrmReceber_ItensVenda itens(ctx, opener);
    // Loading before opening means an operation without items ends with the message and no empty
    // window.
    if (!itens.GRAVADATASET(tipoOp, numeroOp, numeroCx, vendedor, cliente)) return;
    // The opener's geometry goes in as top, left, height, width; without an opener this placement
    // is skipped.
    if (opener) ger_uteis->ConfigFormVorlenModal(&itens, opener->y(), opener->x(), opener->height(), opener->width(), QStringLiteral("formFilho"));
    vk::ui::execModal(itens);
}
