/*
 * Describes the OPTICA_PEDIDOS register to its base window and supplies what is particular to it:
 * the controls of the record panel, the starting values of a new order and the customer search.
 * parametrosOtica hands over the list, key and messages while the window is being built, so the
 * table has to exist before the base class does. montaRegistro then ties each control to a column,
 * and typed values travel through those bindings. The dioptre column names are put together both
 * there and in colunasDioptrias, and the two have to agree.
 */
#include "frmPedidos_Otica_V2.h"

#include "core/ger_uteis.h"
#include "data/dtmReceber.h"
#include "platform/db/Table.h"
#include "platform/ui/RecordPanelBuilder.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// The result holds the addresses of receber and tabela, not copies, so both have to stay alive as
// long as the window that takes these parameters.
TfrmCadastroPadrao::Parametros parametrosOtica(const Contexto& ctx, TdtmReceber& receber, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmPedidos_Otica_V2");
    p.titulo = QStringLiteral("Cadastro de pedidos para lentes");
    p.palavra = QStringLiteral("pedido");
    p.conexao = &receber;
    p.contexto = ctx;
    // Set on the copy inside the parameters, so the caller's context keeps its own receber.
    p.contexto.receber = &receber;
    p.tabela = &tabela;
    // rdb$db_key is Firebird's own address of a row and comes under the name chave_linha; Firebird
    // takes it beside the full column list only when the star is qualified, hence p.*. The
    // condition (1=1) holds for every row, so by itself it filters nothing.
    p.sqlBrowse = {QStringLiteral("Select p.rdb$db_key chave_linha, p.* From OPTICA_PEDIDOS p"), QStringLiteral("where (1=1)"), {}, {}, {}, {},
                   {}, QStringLiteral("order by  p.cliente")};
    p.campoChave = QStringLiteral("NRO_PED");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GERA_CODIGO_OPTICA");
    p.primeiroCampo = QStringLiteral("edtCliente");
    p.perguntaSalvar = QStringLiteral("Confirma pedido?");
    p.perguntaEliminar = QStringLiteral("Eliminar pedido ?");
    p.obrigatorios = {{QStringLiteral("CLIENTE"), QStringLiteral("Nome do cliente deve ser informado.")}};
    p.colunas = {coluna(QStringLiteral("Pedido"), QStringLiteral("NRO_PED"), 70),
                 coluna(QStringLiteral("Data entrada"), QStringLiteral("DATA_ENT_LAB"), 90),
                 coluna(QStringLiteral("Data Saida"), QStringLiteral("DATA_SAI_LAB"), 90),
                 coluna(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), 300),
                 coluna(QStringLiteral("Telefone"), QStringLiteral("FONE_CLI"), 120),
                 coluna(QString::fromUtf8("Médico"), QStringLiteral("MEDICO"), 250)};
    return p;
}

} // namespace

// Makes the table first and delegates, because a base class is built before any member:
// tblOptica_pedidos could not yet hold the table when TfrmCadastroPadrao asks for it.
TfrmPedidos_Otica_V2::TfrmPedidos_Otica_V2(const Contexto& ctx, TdtmReceber& receber, QWidget* parent)
    : TfrmPedidos_Otica_V2(ctx, receber,
                           std::make_unique<vk::db::Table>(receber.dtbReceber, QStringLiteral("OPTICA_PEDIDOS"), &receber.ibtReceber),
                           parent)
{
}

// The base initialiser reads *tabela before the member initialiser moves the pointer away; C++
// keeps that order whatever the list says. The move changes only the owner, so the table address
// already stored in the parameters stays valid.
TfrmPedidos_Otica_V2::TfrmPedidos_Otica_V2(const Contexto& ctx, TdtmReceber& receber, std::unique_ptr<vk::db::Table> tabela, QWidget* parent)
    : TfrmCadastroPadrao(parametrosOtica(ctx, receber, *tabela), parent), tblOptica_pedidos(std::move(tabela)), m_receber(receber)
{
    setWindowTitle(QStringLiteral("Pedidos de lentes"));
    grid->setObjectName(QStringLiteral("gridPedidos"));
    // A finished dialog may live on as an object, so the table is closed here and not left open
    // until the destructor. The Active test covers a table that is already closed.
    connect(this, &QDialog::finished, this, [this] {
        if (tblOptica_pedidos->Active())
            tblOptica_pedidos->Close();
    });
}

// Members are destroyed after this body but before the base class, so by the time the base
// destructor runs tblOptica_pedidos is gone. FormClose has to be called here, while the table
// still exists.
TfrmPedidos_Otica_V2::~TfrmPedidos_Otica_V2()
{
    // The register window lets go of the table before it goes.
    FormClose();
}

// Two distances, two eyes and six measures give 24 names; leaving out ADC for near sight on both
// eyes makes 22. The list runs from D_L_OD_ESF to D_P_OE_ALT, with near sight starting at the
// thirteenth name.
QStringList TfrmPedidos_Otica_V2::colunasDioptrias()
{
    QStringList c;
    for (const char* distancia : {"L", "P"})
        for (const char* olho : {"OD", "OE"})
            for (const char* medida : {"ESF", "CIL", "EIXO", "DNP", "ALT", "ADC"}) {
                // The wrapping makes this a comparison of text; a plain == between two const char*
                // would compare addresses.
                if (QLatin1String(distancia) == QLatin1String("P") && QLatin1String(medida) == QLatin1String("ADC"))
                    continue; // near sight has no addition
                c << QStringLiteral("D_%1_%2_%3").arg(QLatin1String(distancia), QLatin1String(olho), QLatin1String(medida));
            }
    return c;
}

void TfrmPedidos_Otica_V2::montaRegistro()
{
    using Opcoes = vk::ui::DataBinding::Opcoes;
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder b(vinculos());
    Opcoes maiusculas;
    maiusculas.maiusculas = true;
    // A label and not an edit, since the number comes from the generator and is not for typing.
    auto* pedido = new QLabel(pnlRegistro);
    pedido->setObjectName(QStringLiteral("edtNRO_PED"));
    b.line(pnlRegistro, QStringLiteral("Pedido"), pedido, QStringLiteral("NRO_PED"));
    vinculos().vincula(pedido, QStringLiteral("NRO_PED"));
    edtCliente = b.edit(pnlRegistro, QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), 50, maiusculas);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    btnBuscaCliente = new QToolButton(pnlRegistro);
    btnBuscaCliente->setObjectName(QStringLiteral("btnBuscaCliente"));
    btnBuscaCliente->resize(24, 22);
    b.beside(edtCliente, btnBuscaCliente);
    b.edit(pnlRegistro, QStringLiteral("Telefone"), QStringLiteral("FONE_CLI"), 20);
    b.edit(pnlRegistro, QString::fromUtf8("Médico"), QStringLiteral("MEDICO"), 50, maiusculas);
    b.date(pnlRegistro, QStringLiteral("Entrada no laboratório"), QStringLiteral("DATA_ENT_LAB"));
    b.date(pnlRegistro, QString::fromUtf8("Saída do laboratório"), QStringLiteral("DATA_SAI_LAB"));

    // The dioptres: a block for far and one for near sight, a line per eye.
    Opcoes dioptria;
    dioptria.decimais = 3;
    auto* grupo = new QGroupBox(pnlRegistro);
    grupo->setObjectName(QStringLiteral("grpDioptrias"));
    auto* g = new QGridLayout(grupo);
    const char* const medidas[] = {"Esf.", "Cil.", "Eixo", "Dnp.", "Alt.", "Adição"};
    // Columns 0 and 1 of the grid hold the distance and the eye, so the headings start at column
    // 2: Esf. stands in 2 and Adição in 7.
    for (int m = 0; m < 6; ++m)
        g->addWidget(new QLabel(QString::fromUtf8(medidas[m]), grupo), 0, m + 2);
    // Row 0 has the headings. The far eyes take rows 1 and 2 and the near eyes 3 and 4, so LONGE
    // lands on row 1 and PERTO on row 3.
    int linha = 1;
    for (const char* distancia : {"L", "P"}) {
        g->addWidget(new QLabel(QLatin1String(distancia) == QLatin1String("L") ? QStringLiteral("LONGE") : QStringLiteral("PERTO"), grupo),
                     linha, 0);
        for (const char* olho : {"OD", "OE"}) {
            g->addWidget(new QLabel(QLatin1String(olho), grupo), linha, 1);
            int m = 0;
            for (const char* medida : {"ESF", "CIL", "EIXO", "DNP", "ALT", "ADC"}) {
                // Counted before the skip below, so that m follows the measure and not the number
                // of edits made. ESF gives m = 1 and column 2, under its heading; ADC gives m = 6
                // and column 7, which stays empty for near sight.
                ++m;
                if (QLatin1String(distancia) == QLatin1String("P") && QLatin1String(medida) == QLatin1String("ADC"))
                    continue;
                // Has to give the same names as colunasDioptrias, or aoIncluir would put its zeros
                // in other columns than the ones shown here.
                const QString campo = QStringLiteral("D_%1_%2_%3").arg(QLatin1String(distancia), QLatin1String(olho), QLatin1String(medida));
                auto* e = new QLineEdit(grupo);
                e->setObjectName(QStringLiteral("edt") + campo);
                e->setFixedWidth(80);
                g->addWidget(e, linha, m + 1);
                vinculos().vincula(e, campo, dioptria);
            }
            ++linha;
        }
    }
    grupo->resize(grupo->sizeHint().width() + 20, 150);
    b.line(pnlRegistro, QStringLiteral("Dioptrias"), grupo);
    grupo->resize(640, 150);
    b.skip(pnlRegistro, 6);
    b.memo(pnlRegistro, QStringLiteral("Lente"), QStringLiteral("LENTE"), 420, 46);
    b.memo(pnlRegistro, QStringLiteral("Tratamento"), QStringLiteral("TRATAMENTO"), 420, 46);
    b.memo(pnlRegistro, QStringLiteral("Armação"), QStringLiteral("ARMACAO"), 420, 46);
    b.memo(pnlRegistro, QString::fromUtf8("Observação"), QStringLiteral("OBSERVACAO"), 420, 46);
    b.relayout();
    // Qt keeps a child hidden when it is created under a parent already on screen, so the button
    // is shown explicitly.
    btnBuscaCliente->show();
    connect(btnBuscaCliente, &QToolButton::clicked, this, &TfrmPedidos_Otica_V2::btnBuscaClienteClick);
}

void TfrmPedidos_Otica_V2::aoIncluir()
{
    vk::db::Table& t = *tblOptica_pedidos;
    // COD_CLI stays 0 when the customer's name is typed by hand, as only poeCliente puts a code
    // there. COD_MED has no control on the panel.
    t.FieldByName(QStringLiteral("COD_CLI")).setValue(0);
    t.FieldByName(QStringLiteral("COD_MED")).setValue(0);
    // The dioptres start at 0 and not at null, so an untouched measure is stored as a number.
    for (const QString& c : colunasDioptrias())
        t.FieldByName(c).setValue(0);
    t.FieldByName(QStringLiteral("DATA_ENT_LAB")).setValue(QDate::currentDate());
}

void TfrmPedidos_Otica_V2::poeCliente(int codigo)
{
    // Outside mode 2 the record is left alone, and a code of 0 or below means no customer was
    // chosen.
    if (codigo <= 0 || modo() != 2)
        return;
    // Only a customer with ATIVO = 'A' is found. When there is none, both the name and the code of
    // the order stay as they were.
    const QVariantMap c = m_receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c and ATIVO = 'A'"),
                                                  {{QStringLiteral("c"), codigo}}, QStringLiteral("NOME"));
    if (c.isEmpty())
        return;
    // The name goes through the edit, whose binding carries it to CLIENTE; the code has no control
    // and is set on the table directly.
    edtCliente->setText(c.value(QStringLiteral("NOME")).toString());
    tblOptica_pedidos->FieldByName(QStringLiteral("COD_CLI")).setValue(codigo);
}

void TfrmPedidos_Otica_V2::btnBuscaClienteClick()
{
    // An empty or non-numeric answer from the search turns into 0, which poeCliente ignores.
    poeCliente(dialogos()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt());
}

// Relies on montaRegistro having run, since that is where btnBuscaCliente is created.
void TfrmPedidos_Otica_V2::depoisDeAtivar()
{
    dialogos()->configuraImagemSpeed(btnBuscaCliente, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cliente"));
}
