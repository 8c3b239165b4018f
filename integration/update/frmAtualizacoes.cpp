/*
 * Builds a modal dialog in which three panes follow one another: a row change in the batch grid
 * makes abreItens reopen the item query, and a row change in the item grid makes mostraDescricao
 * fill the text pane. showEvent loads the batches, so nothing is read until the window appears.
 * Both grids show queries owned by the dialog, which must be detached from the grids before they
 * close. Printing runs apart from the grids: imprime is static, reads its own rows and needs only
 * a batch number.
 */
#include "frmAtualizacoes.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Decimal.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

using vk::relatorios::Molde;

namespace {

// A missing image file gives a null QIcon, so the button still shows its text.
QIcon figura(const char* nome)
{
    const QString arq = QDir(PastaDoPrograma()).filePath(QStringLiteral("ImagensFrente/") + QLatin1String(nome));
    return QFileInfo::exists(arq) ? QIcon(arq) : QIcon();
}

// A long text cut into lines of at most `largura` characters, at blanks where it can.
QStringList quebra(const QString& texto, int largura)
{
    // With a width of 5, "abc defgh" is cut at the blank at index 3 into "abc" and "defgh". Blank
    // lines in the text are dropped.
    QStringList out;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        while (linha.size() > largura) {
            // The search starts at index `largura`, one past the last character that fits, so a
            // word ending exactly at the limit stays whole. A trimmed line has no blank at index
            // 0, so a result of 0 or less means one long word; it is cut at the width, which also
            // keeps the loop moving.
            int corte = linha.lastIndexOf(QLatin1Char(' '), largura);
            if (corte <= 0) corte = largura;
            out << linha.left(corte).trimmed();
            linha = linha.mid(corte).trimmed();
        }
        if (!linha.isEmpty()) out << linha;
    }
    return out;
}

} // namespace

// ctx and rdp are kept as references, so both must outlive the dialog.
TfrmAtualizacoes::TfrmAtualizacoes(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rdp(rdp), m_aplicativo(ctx.modAplicativo())
{
    setObjectName(QStringLiteral("frmAtualizacoes"));
    setWindowTitle(QString::fromUtf8("Atualizações executadas pelo sistema"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    btnSair = new QPushButton(figura("sair.gif"), QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    btnImprimir = new QPushButton(figura("print.gif"), QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setToolTip(QString::fromUtf8("Imprimir Relatório"));
    btnVernovas = new QPushButton(QString::fromUtf8("&Verificar novas atualizações"), this);
    btnVernovas->setObjectName(QStringLiteral("btnVernovas"));
    rd1 = new QRadioButton(QString::fromUtf8("Atualização &Atual"), this);
    rd1->setObjectName(QStringLiteral("rd1"));
    rd2 = new QRadioButton(QStringLiteral("&Todos"), this);
    rd2->setObjectName(QStringLiteral("rd2"));
    rd1->setChecked(true);
    for (QPushButton* b : {btnSair, btnImprimir, btnVernovas}) {
        // In a QDialog an auto-default button answers Enter; without this, Enter in a grid could
        // press one of them.
        b->setAutoDefault(false);
        topo->addWidget(b);
    }
    topo->addSpacing(20);
    topo->addWidget(rd1);
    topo->addWidget(rd2);
    topo->addStretch();
    v->addLayout(topo);

    auto* grades = new QHBoxLayout;
    gridAtualizacao = new vk::ui::DataGrid(this);
    gridAtualizacao->setObjectName(QStringLiteral("gridAtualizacao"));
    gridItens = new vk::ui::DataGrid(this);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    grades->addWidget(gridAtualizacao, 1);
    grades->addWidget(gridItens, 3);
    v->addLayout(grades, 3);

    auto* painel = new QGroupBox(QString::fromUtf8("Descrição detalhada"), this);
    auto* pv = new QVBoxLayout(painel);
    memDescricao = new QPlainTextEdit(painel);
    memDescricao->setObjectName(QStringLiteral("memDescricao"));
    memDescricao->setReadOnly(true);
    pv->addWidget(memDescricao);
    v->addWidget(painel, 2);

    // Both queries share one database and transaction and are only given their SQL here;
    // FormActivate and abreItens open them.
    tblAtualizacao = std::make_unique<vk::db::Query>(m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo);
    tblAtualizacao->setSql(QStringLiteral("SELECT NRO_AT, DATA_AT, QTD_AT FROM ATUALIZACAO WHERE NRO_AT > 0 ORDER BY DATA_AT DESC, NRO_AT DESC"));
    tblItens = std::make_unique<vk::db::Query>(m_aplicativo.dtbAplicativo, &m_aplicativo.ibtAplicativo);
    tblItens->setSql(QStringLiteral("SELECT NRO_AT, ID_AT, DATA_AT, NRO_VERSAO, NOME_AT, DESCRICAO FROM ATUALIZACAO_ITEM "
                                    "WHERE NRO_AT = :n ORDER BY DATA_AT, ID_AT"));

    connect(btnSair, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVernovas, &QPushButton::clicked, this, [this] { btnVernovasClick(); });
    connect(&gridAtualizacao->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { abreItens(); });
    connect(&gridItens->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { mostraDescricao(); });
    resize(1000, 640);
}

// The query members are destroyed before QDialog deletes its child grids, so the grids must let go
// of them here.
TfrmAtualizacoes::~TfrmAtualizacoes() { FormClose(); }

void TfrmAtualizacoes::Abre(const Contexto& ctx, TfrmRdp& rdp)
{
    // The database call comes first because the queries open as soon as the dialog is shown.
    ctx.modAplicativo().dtmConectBanco(true);
    TfrmAtualizacoes form(ctx, rdp);
    vk::ui::execModal(form);
}

void TfrmAtualizacoes::FormActivate()
{
    // Closing first makes Open read the rows again, so a later show picks up new batches.
    tblAtualizacao->Close();
    tblAtualizacao->Open();
    gridAtualizacao->setDataSet(tblAtualizacao.get());
    const vk::ui::NumberFormat formato = vk::relatorios::formatoNumeros();
    gridAtualizacao->setGridColumns({{QStringLiteral("Recebido em"), QStringLiteral("DATA_AT"), 110, true, {}},
                                     {QString::fromUtf8("Nro de atualizações"), QStringLiteral("QTD_AT"), 130, true, {}}});
    gridAtualizacao->dataSetModel().setNumberFormat(formato, {{QStringLiteral("QTD_AT"), 0}});
    // Called outright so that the items and the text are set even if no row change was signalled,
    // for example with an empty batch list.
    abreItens();
}

void TfrmAtualizacoes::FormClose()
{
    // The models let go first, so no grid is left on a closed query. This can run twice, from
    // closeEvent and again from the destructor.
    gridItens->dataSetModel().clearDataSet();
    gridAtualizacao->dataSetModel().clearDataSet();
    if (tblItens) tblItens->Close();
    if (tblAtualizacao) tblAtualizacao->Close();
}

void TfrmAtualizacoes::abreItens()
{
    const int linha = gridAtualizacao->dataSetModel().currentRow();
    // With no current row the number becomes 0, a batch the list itself leaves out by NRO_AT > 0.
    const int nro = linha >= 0 ? gridAtualizacao->dataSetModel().value(linha, QStringLiteral("NRO_AT")).toInt() : 0;
    // The model is emptied before its query closes, and the parameter is changed while the query
    // is closed.
    gridItens->dataSetModel().clearDataSet();
    tblItens->Close();
    tblItens->setParams({{QStringLiteral("n"), nro}});
    tblItens->Open();
    gridItens->setDataSet(tblItens.get());
    gridItens->setGridColumns({{QStringLiteral("Data"), QStringLiteral("DATA_AT"), 90, true, {}},
                               {QString::fromUtf8("Versão"), QStringLiteral("NRO_VERSAO"), 80, true, {}},
                               {QString::fromUtf8("Atualização"), QStringLiteral("NOME_AT"), 480, true, {}}});
    // Versions as "#0.000" in the user's separators.
    gridItens->dataSetModel().setNumberFormat(vk::relatorios::formatoNumeros(), {{QStringLiteral("NRO_VERSAO"), 3}});
    if (gridItens->dataSetModel().storedRowCount() > 0) gridItens->setCurrentRecordRow(0);
    // Needed when the batch has no items: no row is then selected and the old text would stay.
    mostraDescricao();
}

void TfrmAtualizacoes::mostraDescricao()
{
    const int linha = gridItens->dataSetModel().currentRow();
    memDescricao->setPlainText(linha >= 0 ? gridItens->dataSetModel().value(linha, QStringLiteral("DESCRICAO")).toString() : QString());
}

void TfrmAtualizacoes::btnImprimirClick()
{
    int nro = 0;
    // With rd2 chosen nro stays 0, which imprime reads as no filter, so a missing row must not be
    // passed on as 0.
    if (rd1->isChecked()) {
        const int linha = gridAtualizacao->dataSetModel().currentRow();
        // No batch selected: the current batch is none, and the report prints empty.
        nro = linha >= 0 ? gridAtualizacao->dataSetModel().value(linha, QStringLiteral("NRO_AT")).toInt() : -1;
    }
    imprime(m_rdp, m_aplicativo, nro);
}

void TfrmAtualizacoes::btnVernovasClick()
{
    // No release catalogue is configured for this installation: nothing to fetch.
    vk::ui::ShowMessage(QString::fromUtf8(kCatalogoNotasIndisponivel));
}

void TfrmAtualizacoes::imprime(TfrmRdp& rdp, TdtmAplicativo& aplicativo, int nroAt)
{
    struct Nota {
        QDate recebido, data;
        QString nome, descricao;
        vk::Decimal versao;
    };
    // The notes are copied to memory in a block of their own, so the query is closed and gone
    // before the preview is built.
    QList<Nota> notas;
    {
        // Both tables have a DATA_AT, so the batch's own is renamed RECEBIDO. WHERE 1 = 1 lets the
        // filter be appended with a plain "and".
        QString sql = QStringLiteral("SELECT a.DATA_AT AS RECEBIDO, i.DATA_AT, i.NOME_AT, i.DESCRICAO, i.NRO_VERSAO FROM ATUALIZACAO a "
                                     "JOIN ATUALIZACAO_ITEM i ON i.NRO_AT = a.NRO_AT WHERE 1 = 1");
        QVariantMap p;
        if (nroAt != 0) {
            sql += QStringLiteral(" and a.nro_at = :n");
            p.insert(QStringLiteral("n"), nroAt);
        }
        sql += QStringLiteral(" ORDER BY a.DATA_AT, a.NRO_AT, i.DATA_AT, i.ID_AT");
        vk::db::Query q(aplicativo.dtbAplicativo, sql, p, &aplicativo.ibtAplicativo);
        q.Open();
        while (!q.Eof()) {
            notas << Nota{q.FieldByName(QStringLiteral("RECEBIDO")).value().toDate(), q.FieldByName(QStringLiteral("DATA_AT")).value().toDate(),
                          q.FieldByName(QStringLiteral("NOME_AT")).value().toString().trimmed(),
                          q.FieldByName(QStringLiteral("DESCRICAO")).value().toString(),
                          vk::decimalOf(q.FieldByName(QStringLiteral("NRO_VERSAO")).value()).value_or(vk::Decimal())};
            q.Next();
        }
        q.Close();
    }

    Molde m(rdp, nullptr);
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const QStringList titulos = m.blocoTitulo({{1, QStringLiteral("Recebido em"), E},
                                               {14, QStringLiteral("Data"), E},
                                               {27, QStringLiteral("Atualização"), E},
                                               {112, QString::fromUtf8("Versão"), D}});
    m.abre(135, QString::fromUtf8("Atualizações do sistema"), titulos);
    for (const Nota& n : notas) {
        // Text that starts at column 27 and is 105 wide ends at column 131, inside the 135 given
        // to abre.
        const QStringList texto = quebra(n.descricao, 105);
        m.TestaEnd(1);
        m.em(1, vk::relatorios::data(n.recebido));
        m.em(14, vk::relatorios::data(n.data));
        // Eighty characters from column 27 end at column 106, before the version at 112.
        m.em(27, n.nome.left(80));
        m.ate(112, vk::relatorios::decimais(n.versao, 3, false));
        m.imprime();
        if (!texto.isEmpty()) {
            m.TestaEnd(1);
            m.em(27, QString::fromUtf8("Descrição detalhada:"));
            m.imprime();
        }
        for (const QString& l : texto) {
            m.TestaEnd(1);
            m.em(27, l);
            m.imprime();
        }
        m.branco();
    }
    m.fecha();
}

void TfrmAtualizacoes::showEvent(QShowEvent* e)
{
    // Runs at every show event and before the base class, so the grids are filled by then.
    FormActivate();
    gridAtualizacao->setFocus();
    QDialog::showEvent(e);
}

void TfrmAtualizacoes::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TfrmAtualizacoes::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape ends the dialog with Accepted, as btnSair does, where QDialog's own handling
        // would reject it.
        done(QDialog::Accepted);
        return;
    }
    QDialog::keyPressEvent(e);
}
