#include "frmSintegraReducaoZ.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/RecordPanelBuilder.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

const QStringList kBrowse{QStringLiteral("Select r.rdb$db_key chave_linha, r.* From REDUCAOZ r"), QStringLiteral("where (1=1)"), {}, {},
                          {}, {}, {}, QStringLiteral("order by r.DATA")};

TfrmCadastroPadrao::Parametros parametrosReducao(const Contexto& ctx, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmSintegraReducaoZ");
    p.titulo = QStringLiteral("Reducao Z");
    p.palavra = QString::fromUtf8("redução Z");
    p.conexao = &ctx.modAplicativo();
    p.contexto = ctx;
    p.tabela = &tabela;
    p.sqlBrowse = kBrowse;
    // The table has no key: a row is found by its printer, day and counter.
    p.campoChave = QStringLiteral("NRO_RDZ");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Banco;
    p.camposLocalizacao = {QStringLiteral("NRO_SERIE"), QStringLiteral("NRO_ORDEM"), QStringLiteral("DATA"), QStringLiteral("NRO_RDZ")};
    p.primeiroCampo = QStringLiteral("edtDATA");
    p.perguntaEliminar = QString::fromUtf8("Eliminar redução Z?");
    const char* const cols[][3] = {{"Data", "DATA", "80"},           {"Número de série", "NRO_SERIE", "160"}, {"COO inicial", "NRO_COO_IN", "80"},
                                   {"COO final", "NRO_COO_FIM", "80"}, {"Número redução", "NRO_RDZ", "90"},   {"Total geral", "VLR_TOT_GER", "120"},
                                   {"Venda bruta", "VLR_VEN_BRU", "100"}, {"Cancelamento", "VLR_CANCEL", "90"}, {"Descontos", "VLR_DESC", "90"},
                                   {"Acréscimos", "VLR_ACRES", "90"},  {"Venda líquida", "VLR_VEN_LIQ", "100"}};
    for (const auto& c : cols) p.colunas << coluna(QString::fromUtf8(c[0]), QLatin1String(c[1]), QByteArray(c[2]).toInt());
    return p;
}

} // namespace

TfrmSintegraReducaoZ::TfrmSintegraReducaoZ(const Contexto& ctx, vk::db::Table& tabela, QWidget* parent)
    : TfrmCadastroPadrao(parametrosReducao(ctx, tabela), parent)
{
    setObjectName(QStringLiteral("TfrmSintegraReducaoZ"));
    setWindowTitle(QStringLiteral("Reducao Z"));
    // The date filter under the list.
    auto* filtro = new QHBoxLayout(tolBar_de_baixo);
    filtro->setContentsMargins(200, 2, 4, 2);
    chkData = new QCheckBox(QString::fromUtf8("Data de emissão"), tolBar_de_baixo);
    chkData->setObjectName(QStringLiteral("chkData"));
    edtDataIni = new QDateEdit(QDate::currentDate().addDays(-30), tolBar_de_baixo);
    edtDataFim = new QDateEdit(QDate::currentDate(), tolBar_de_baixo);
    for (QDateEdit* d : {edtDataIni, edtDataFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    edtDataIni->setObjectName(QStringLiteral("edtDataIni"));
    edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
    btnatualizaConsulta = new QPushButton(QStringLiteral("Atualizar >>>"), tolBar_de_baixo);
    btnatualizaConsulta->setObjectName(QStringLiteral("btnatualizaConsulta"));
    filtro->addWidget(chkData);
    filtro->addWidget(edtDataIni);
    filtro->addWidget(new QLabel(QStringLiteral("A"), tolBar_de_baixo));
    filtro->addWidget(edtDataFim);
    filtro->addWidget(btnatualizaConsulta);
    filtro->addStretch(1);
    connect(btnatualizaConsulta, &QPushButton::clicked, this, &TfrmSintegraReducaoZ::btnatualizaConsultaClick);
}

void TfrmSintegraReducaoZ::montaRegistro()
{
    vinculos().setFormato(formatoNumeros());
    vk::ui::RecordPanelBuilder::Layout medidas;
    medidas.controlLeft = 285;
    vk::ui::RecordPanelBuilder b(vinculos(), medidas);
    auto* esq = new QFrame(pnlRegistro);
    esq->setGeometry(0, 0, 560, 560);
    auto* dir = new QFrame(pnlRegistro);
    dir->setGeometry(565, 0, 560, 560);
    gridSerial = new QTableWidget(0, 1, esq);
    gridSerial->setObjectName(QStringLiteral("gridSerial"));
    gridSerial->setHorizontalHeaderLabels({QString::fromUtf8("Número de série")});
    gridSerial->horizontalHeader()->setStretchLastSection(true);
    gridSerial->setToolTip(QStringLiteral("2 cliques para confirmar o número de série"));
    gridSerial->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSerial->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSerial->setGeometry(285, 4, 270, 110);
    gridSerial->hide();
    connect(gridSerial, &QTableWidget::cellDoubleClicked, this, [this] { gridSerialDblClick(); });
    gridSerial->installEventFilter(this);

    const auto texto = [](const QString& legenda, bool maiusculas = false) {
        vk::ui::DataBinding::Opcoes o;
        o.legenda = legenda;
        o.maiusculas = maiusculas;
        return o;
    };
    const auto campo = [&](QWidget* painel, const char* legenda, const char* coluna, int largura = 14) {
        const QString l = QString::fromUtf8(legenda);
        return b.edit(painel, l, QLatin1String(coluna), largura, texto(l));
    };
    QDateEdit* data = b.date(esq, QString::fromUtf8("Data de emissão"), QStringLiteral("DATA"));
    data->setObjectName(QStringLiteral("edtDATA"));
    b.edit(esq, QString::fromUtf8("Número de série de fabricação"), QStringLiteral("NRO_SERIE"), 22,
           texto(QString::fromUtf8("Número de série de fabricação"), true));
    campo(esq, "Número de ordem do equipamento ( ECF )", "NRO_ORDEM", 6);
    b.edit(esq, QString::fromUtf8("Módelo documento fiscal"), QStringLiteral("MODELO"), 4, texto(QString::fromUtf8("Módelo documento fiscal"), true));
    campo(esq, "Número COO inicial", "NRO_COO_IN", 10)->installEventFilter(this);
    campo(esq, "Número COO final", "NRO_COO_FIM", 10)->installEventFilter(this);
    campo(esq, "Número do contador da redução", "NRO_RDZ", 10);
    campo(esq, "Contador de reinicio de operação", "CON_REIN", 10);
    campo(esq, "Totalizador geral do equipamento", "VLR_TOT_GER", 18)->installEventFilter(this);
    campo(esq, "Valor da venda bruta do dia", "VLR_VEN_BRU");
    campo(esq, "Valor de cancelamentos", "VLR_CANCEL");
    campo(esq, "Valor de descontos", "VLR_DESC");
    campo(esq, "Valor de venda líquida", "VLR_VEN_LIQ")->installEventFilter(this);
    campo(esq, "Valor de Acréscimos", "VLR_ACRES");
    for (int i = 1; i <= 10; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString legenda = QString::fromUtf8("Base cálculo ICMS %1 %").arg(i, 2, 10, QLatin1Char('0'));
        QLineEdit* aliq = b.edit(dir, legenda, QStringLiteral("ALI_T") + n, 6, texto(legenda + QStringLiteral(" (alíquota)")));
        vk::ui::DataBinding::Opcoes ov = texto(legenda);
        auto* v = new QLineEdit(dir);
        v->setObjectName(QStringLiteral("edtVLR_T") + n);
        v->resize(120, 22);
        b.beside(aliq, v);
        vinculos().vincula(v, QStringLiteral("VLR_T") + n, ov);
    }
    campo(dir, "Subtituição tributária", "VLR_SUBST");
    campo(dir, "Isentos", "VLR_ISENTA");
    campo(dir, "Não tributados", "VLR_NAOTRIB");
    b.relayout();
    esq->show();
    dir->show();
}

void TfrmSintegraReducaoZ::depoisDeAtivar()
{
    if (edtPesquisa->dataField().isEmpty()) edtPesquisa->setDataField(QStringLiteral("NRO_SERIE"));
}

void TfrmSintegraReducaoZ::btnIncluirClick()
{
    const QStringList series = vk::sintegra::seriesReducaoZ(*parametros().conexao);
    m_padroes = series.size() < 2;
    if (m_padroes) m_ultima = vk::sintegra::BuscaUltimoLancamento(*parametros().conexao, series.value(0));
    TfrmCadastroPadrao::btnIncluirClick();
    if (!m_padroes) {
        gridSerial->setRowCount(0);
        for (const QString& s : series) {
            gridSerial->insertRow(gridSerial->rowCount());
            gridSerial->setItem(gridSerial->rowCount() - 1, 0, new QTableWidgetItem(s));
        }
        gridSerial->show();
        gridSerial->raise();
        gridSerial->setCurrentCell(0, 0);
        gridSerial->setFocus();
    }
}

void TfrmSintegraReducaoZ::aoIncluir()
{
    if (m_padroes) vk::sintegra::Load_valores_padrao(*parametros().tabela, m_ultima);
}

void TfrmSintegraReducaoZ::gridSerialDblClick()
{
    const int r = gridSerial->currentRow();
    if (r < 0 || modo() != 2) return;
    m_ultima = vk::sintegra::BuscaUltimoLancamento(*parametros().conexao, gridSerial->item(r, 0)->text());
    gridSerial->hide();
    vk::sintegra::Load_valores_padrao(*parametros().tabela, m_ultima);
    vinculos().carrega();
    if (auto* d = pnlRegistro->findChild<QWidget*>(QStringLiteral("edtDATA"))) d->setFocus();
}

void TfrmSintegraReducaoZ::aoMudarModo(int modo)
{
    if (modo == 1 && gridSerial) gridSerial->hide();
}

void TfrmSintegraReducaoZ::btnatualizaConsultaClick()
{
    QStringList sql = kBrowse;
    QVariantMap params;
    if (chkData->isChecked()) {
        sql[2] = QStringLiteral("and r.Data >= :ini and r.Data <= :fim");
        params = {{QStringLiteral("ini"), edtDataIni->date()}, {QStringLiteral("fim"), edtDataFim->date()}};
    }
    browse()->Close();
    browse()->setSql(sql.join(QLatin1Char('\n')));
    browse()->setParams(params);
    dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}

void TfrmSintegraReducaoZ::entraCampo(const QString& campo)
{
    if (modo() != 2 || !vinculos().rejeitados().isEmpty()) return;
    vk::db::Table& t = *parametros().tabela;
    const bool inserindo = t.State() == vk::db::DataSetState::Insert;
    vinculos().grava();
    if (campo == QLatin1String("NRO_COO_IN") || campo == QLatin1String("NRO_COO_FIM")) {
        if (!inserindo) return;
        const int n = vk::sintegra::cooDoDia(*parametros().conexao, t.FieldByName(QStringLiteral("NRO_ORDEM")).AsInteger(),
                                            t.FieldByName(QStringLiteral("DATA")).AsDate(), campo == QLatin1String("NRO_COO_FIM"));
        if (n > 0) t.FieldByName(campo).setValue(n);
    } else if (campo == QLatin1String("VLR_TOT_GER")) {
        vk::sintegra::entraTotalGeral(t, m_ultima.totalGeral);
    } else if (campo == QLatin1String("VLR_VEN_LIQ")) {
        vk::sintegra::entraVendaLiquida(t);
    }
    vinculos().carrega();
}

bool TfrmSintegraReducaoZ::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == gridSerial && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            gridSerialDblClick();
            return true;
        }
    }
    if (evento->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(objeto); w && pnlRegistro->isAncestorOf(w)) entraCampo(vinculos().campo(w).toUpper());
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}

void TfrmSintegraReducaoZ::keyPressEvent(QKeyEvent* e)
{
    // While the serial list is open Enter chooses there, never moves on.
    if (gridSerial && gridSerial->isVisible() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) return;
    TfrmCadastroPadrao::keyPressEvent(e);
}
