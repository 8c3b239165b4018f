/*
 * Lays out the import tab in code and connects its three buttons to their handlers. The log memo
 * and the check grid share one place: the import handler shows the memo, the check handler shows
 * the grid. The table tblConferencia links the other two actions, since the check fills it, the
 * model displays it in the grid and the sum reads it, so a sum covers the files of the last check.
 * The work on the XML files is done by the free functions; the handlers here pass on the chosen
 * files and show the outcome.
 */
#include "ImportaXmlVendasAba.h"

#include "ImportaXmlVendas.h"

#include <core/DialogosArquivo.h>
#include <platform/ui/DataSetModel.h>
#include <platform/ui/ModalDoor.h>

#include <QDateEdit>
#include <QLabel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vk::toolbox {

namespace {

// Hands back the same pointer with its concrete type, so a widget can be created, named and
// assigned to its member in one expression.
template <typename W>
W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace

ImportaXmlVendasAba::ImportaXmlVendasAba(const Contexto& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tabImportaXmlVendas"));
    btnImportarXml = nomeado(new QPushButton(QStringLiteral("Localizar arquivo e Importar"), this), "btnImportarXml");
    btnConferirXml = nomeado(new QPushButton(QStringLiteral("Localizar arquivo e Conferir Grade"), this), "btnConferirXml");
    btnSomaXml = nomeado(new QPushButton(QStringLiteral("Soma XMl"), this), "btnSomaXml");
    edtSerie = nomeado(new QLineEdit(QStringLiteral("0"), this), "edtSerie");
    edtStatus = nomeado(new QLineEdit(QStringLiteral("0"), this), "edtStatus");
    edtDataIni = nomeado(new QDateEdit(QDate::currentDate(), this), "edtDataIni");
    edtDataFim = nomeado(new QDateEdit(QDate::currentDate(), this), "edtDataFim");
    for (QDateEdit* d : {edtDataIni, edtDataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    rbProduto = nomeado(new QRadioButton(QStringLiteral("Produto"), this), "rbProduto");
    rbTotal = nomeado(new QRadioButton(QStringLiteral("Total"), this), "rbTotal");
    // One of the pair is checked from the start, and Qt keeps radio buttons of the same parent
    // exclusive, so "not Produto" can be read as Total when summing.
    rbProduto->setChecked(true);
    edtSoma = nomeado(new QLineEdit(this), "edtSoma");
    edtSoma->setReadOnly(true);
    Memo1 = nomeado(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    grdConferencia = nomeado(new QTableView(this), "grdConferencia");
    // The list gets its columns here, before the model is attached to it.
    criaGradeConferencia(tblConferencia);
    m_modelo = new vk::ui::DataSetModel(this);
    m_modelo->setDataSet(&tblConferencia);
    grdConferencia->setModel(m_modelo);
    grdConferencia->horizontalHeader()->setStretchLastSection(true);
    grdConferencia->hide();

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnImportarXml);
    botoes->addWidget(btnConferirXml);
    botoes->addStretch();
    auto* linhaSoma = new QHBoxLayout;
    // Adds a label and then its field to the sum row, so the order of the calls below is the order
    // on screen.
    auto rotulo = [this, linhaSoma](const QString& texto, QWidget* campo) {
        linhaSoma->addWidget(new QLabel(texto, this));
        linhaSoma->addWidget(campo);
    };
    rotulo(QStringLiteral("Série"), edtSerie);
    rotulo(QStringLiteral("Status"), edtStatus);
    rotulo(QStringLiteral("De"), edtDataIni);
    rotulo(QStringLiteral("Até"), edtDataFim);
    // The element type is spelled out because the four pointers have different classes and no
    // common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{rbProduto, rbTotal, btnSomaXml, edtSoma}) linhaSoma->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(botoes);
    layout->addLayout(linhaSoma);
    // Memo and grid have the same stretch, and a hidden widget takes no room in a Qt layout, so
    // whichever is visible fills the space.
    layout->addWidget(Memo1, 1);
    layout->addWidget(grdConferencia, 1);

    connect(btnImportarXml, &QPushButton::clicked, this, &ImportaXmlVendasAba::btnImportarXmlClick);
    connect(btnConferirXml, &QPushButton::clicked, this, &ImportaXmlVendasAba::btnConferirXmlClick);
    connect(btnSomaXml, &QPushButton::clicked, this, &ImportaXmlVendasAba::btnSomaXmlClick);
}

ImportaXmlVendasAba::~ImportaXmlVendasAba() = default;

QStringList ImportaXmlVendasAba::escolheArquivos()
{
    return vk::core::escolheArquivosAbrir(QStringLiteral("Abrir"), QString(), QStringLiteral("XML|*.xml|Todos|*.*"), this);
}

void ImportaXmlVendasAba::btnImportarXmlClick()
{
    // The panes are switched before the dialog opens, so the memo stays in view even when no file
    // is chosen.
    grdConferencia->hide();
    Memo1->show();
    const QStringList arquivos = escolheArquivos();
    if (arquivos.isEmpty()) return;
    const ResultadoImportacaoXml r = importaXmlVendas(m_ctx, arquivos, m_barra);
    // Lines are appended, so the logs of earlier imports stay above the new one.
    for (const QString& linha : r.memo) Memo1->appendPlainText(linha);
    if (!r.erro.isEmpty()) Memo1->appendPlainText(r.erro);
}

void ImportaXmlVendasAba::btnConferirXmlClick()
{
    Memo1->hide();
    grdConferencia->show();
    const QStringList arquivos = escolheArquivos();
    if (arquivos.isEmpty()) return;
    QString erro;
    if (!conferirXml(arquivos, tblConferencia, &erro)) vk::ui::ShowMessage(erro);
    // Runs after a failed check too: the list is then empty, and the grid has to show that instead
    // of the earlier rows.
    m_modelo->refresh();
}

void ImportaXmlVendasAba::btnSomaXmlClick()
{
    // Series and status are compared as texts, so they must be typed as the number is written: "1"
    // finds series 1, "001" does not. Only surrounding blanks are removed.
    const vk::Decimal soma = somaXml(tblConferencia, edtSerie->text().trimmed(), edtStatus->text().trimmed(),
                                     edtDataIni->date(), edtDataFim->date(), rbProduto->isChecked());
    edtSoma->setText(soma.toShortString());
}

} // namespace vk::toolbox
