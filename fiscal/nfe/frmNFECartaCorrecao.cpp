#include "frmNFECartaCorrecao.h"

#include "CatalogoCartaCorrecao.h"
#include "ColunasGrade.h"
#include "EmissorNfe.h"

#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using vk::db::FieldType;

TfrmNFECartaCorrecao::TfrmNFECartaCorrecao(TdtmNFE& nfe, vk::nfe::EmissorNfe& emissor, QWidget* parent)
    : QDialog(parent), qryCartas(nfe.dtbNFE, &nfe.ibtNFE), qryItens(nfe.dtbNFE, &nfe.ibtNFE), m_nfe(nfe), m_emissor(emissor)
{
    setObjectName(QStringLiteral("frmNFECartaCorrecao"));
    setWindowTitle(QStringLiteral("Carta de Correção"));
    resize(1200, 660);

    // The catalogue of correctable fields, listed by group and description.
    tblRotulos.addField(QStringLiteral("Rot_pai"), FieldType::String, 30);
    tblRotulos.addField(QStringLiteral("Rotulo"), FieldType::String, 30);
    tblRotulos.addField(QStringLiteral("Descricao"), FieldType::String, 100);
    tblRotulos.addField(QStringLiteral("ValorNew"), FieldType::String, 200);
    tblRotulos.addField(QStringLiteral("Ordem"), FieldType::Integer);
    tblRotulos.addField(QStringLiteral("Texto_carta"), FieldType::Memo);
    tblRotulos.CreateDataSet();
    for (const QString& linha : vk::nfe::linhasCatalogoCarta()) {
        vk::nfe::CampoCarta c;
        if (!vk::nfe::lerLinhaCatalogo(linha, c)) continue;
        tblRotulos.AppendRecord({c.grupo, c.campo, c.descricao, QString(), 0, QString()});
    }
    tblRotulos.setIndexFieldNames(QStringLiteral("Rot_pai;Descricao"));
    tblRotulos.First();

    auto* raiz = new QVBoxLayout(this);
    pgcCarta = new QTabWidget(this);
    raiz->addWidget(pgcCarta);

    auto* nova = new QWidget(pgcCarta);
    auto* lv = new QVBoxLayout(nova);
    auto* barra = new QHBoxLayout;
    btnSair = new QPushButton(QStringLiteral("Fechar"), nova);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    btnConsultaNFE = new QPushButton(QStringLiteral("Confirma carta de correção"), nova);
    btnConsultaNFE->setObjectName(QStringLiteral("btnConsultaNFE"));
    lblChave = new QLabel(nova);
    lblNota = new QLabel(nova);
    btnatualizaConsulta = new QPushButton(QStringLiteral("Atualizar >>>"), nova);
    btnatualizaConsulta->setObjectName(QStringLiteral("btnatualizaConsulta"));
    chkFiltro = new QCheckBox(QStringLiteral("Filtrar pelo Campo pai"), nova);
    chkFiltro->setObjectName(QStringLiteral("chkFiltro"));
    edtCampoPai = new QLineEdit(nova);
    edtCampoPai->setObjectName(QStringLiteral("edtCampoPai"));
    edtCampoPai->setFixedWidth(120);
    auto* rotulos = new QVBoxLayout;
    rotulos->addWidget(lblChave);
    rotulos->addWidget(lblNota);
    barra->addWidget(btnSair);
    barra->addWidget(btnConsultaNFE);
    barra->addLayout(rotulos);
    barra->addStretch();
    barra->addWidget(btnatualizaConsulta);
    barra->addWidget(chkFiltro);
    barra->addWidget(edtCampoPai);
    lv->addLayout(barra);
    gridRotulos = new vk::ui::DataGrid(nova);
    gridRotulos->setObjectName(QStringLiteral("gridRotulos"));
    auto editavel = [](const QString& t, const QString& c, int w) {
        auto col = vk::nfe::coluna(t, c, w);
        col.readOnly = false;
        return col;
    };
    gridRotulos->setGridColumns({editavel(QStringLiteral("Valor novo - em linha"), QStringLiteral("ValorNew"), 260),
                                 vk::nfe::coluna(QStringLiteral("Valor em Texto"), QStringLiteral("Texto_carta"), 160),
                                 editavel(QStringLiteral("Ordem"), QStringLiteral("Ordem"), 50),
                                 vk::nfe::coluna(QStringLiteral("Campo pai"), QStringLiteral("Rot_pai"), 110),
                                 vk::nfe::coluna(QStringLiteral("Campo a ser alterado"), QStringLiteral("Rotulo"), 150),
                                 vk::nfe::coluna(QStringLiteral("Descrição do campo"), QStringLiteral("Descricao"), 380)});
    gridRotulos->setDataSet(&tblRotulos);
    lv->addWidget(gridRotulos, 1);
    pnlMemo = new QFrame(nova);
    pnlMemo->setObjectName(QStringLiteral("pnlMemo"));
    pnlMemo->setFrameShape(QFrame::Box);
    pnlMemo->setAutoFillBackground(true);
    auto* lm = new QVBoxLayout(pnlMemo);
    memoCarta = new QPlainTextEdit(pnlMemo);
    memoCarta->setObjectName(QStringLiteral("memoCarta"));
    auto* bm = new QHBoxLayout;
    btnConfMemo = new QPushButton(QStringLiteral("Confirma"), pnlMemo);
    btnConfMemo->setObjectName(QStringLiteral("btnConfMemo"));
    btnCancMemo = new QPushButton(QStringLiteral("Cancela"), pnlMemo);
    btnCancMemo->setObjectName(QStringLiteral("btnCancMemo"));
    bm->addStretch();
    bm->addWidget(btnConfMemo);
    bm->addWidget(btnCancMemo);
    lm->addWidget(memoCarta, 1);
    lm->addLayout(bm);
    pnlMemo->setGeometry(200, 120, 520, 260);
    pnlMemo->hide();
    pgcCarta->addTab(nova, QStringLiteral("Emitir nova carta de correção"));

    auto* existentes = new QWidget(pgcCarta);
    auto* le = new QVBoxLayout(existentes);
    auto* barra2 = new QHBoxLayout;
    btnSair2 = new QPushButton(QStringLiteral("Fechar"), existentes);
    btnSair2->setObjectName(QStringLiteral("btnSair2"));
    btnSair2->setToolTip(QStringLiteral("Fechar a Janela"));
    btnPrint = new QPushButton(QStringLiteral("Imprimir carta de correção"), existentes);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    barra2->addWidget(btnSair2);
    barra2->addWidget(btnPrint);
    barra2->addStretch();
    le->addLayout(barra2);
    gridCartas = new vk::ui::DataGrid(existentes);
    gridCartas->setObjectName(QStringLiteral("gridCartas"));
    gridCartas->setGridColumns({vk::nfe::coluna(QStringLiteral("Data"), QStringLiteral("DATA_CARTA"), 90),
                                vk::nfe::coluna(QStringLiteral("Nota Fiscal"), QStringLiteral("NRO_NOTA"), 90),
                                vk::nfe::coluna(QStringLiteral("Serie"), QStringLiteral("SERIE_NOTA"), 50),
                                vk::nfe::coluna(QStringLiteral("Resposta"), QStringLiteral("COD_RESP"), 70),
                                vk::nfe::coluna(QStringLiteral("Chave NFE"), QStringLiteral("CHAVE_NFE"), 330)});
    gridItens = new vk::ui::DataGrid(existentes);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    gridItens->setGridColumns({vk::nfe::coluna(QStringLiteral("Campo alterado"), QStringLiteral("NOME_CAMPO"), 150),
                               vk::nfe::coluna(QStringLiteral("Campo pai"), QStringLiteral("CAMPO_PAI"), 120),
                               vk::nfe::coluna(QStringLiteral("Descrição do campo"), QStringLiteral("VALOR_CAMPO"), 400)});
    le->addWidget(gridCartas, 1);
    le->addWidget(gridItens, 1);
    pgcCarta->addTab(existentes, QStringLiteral("Imprimessão de carta de correção já existente"));

    m_nfe.dtmConectBanco(true);
    qryCartas.setSql(QStringLiteral("select * from CARTA_CORRECAO\norder by data_carta desc"));
    qryCartas.Open();
    gridCartas->setDataSet(&qryCartas);
    qryItens.setSql(QStringLiteral("select * from CARTA_ITENS\nwhere id_carta = :id_Carta"));
    gridItens->setDataSet(&qryItens);
    abreItens();

    connect(btnSair, &QPushButton::clicked, this, &TfrmNFECartaCorrecao::btnSairClick);
    connect(btnSair2, &QPushButton::clicked, this, &TfrmNFECartaCorrecao::btnSairClick);
    connect(btnConsultaNFE, &QPushButton::clicked, this, &TfrmNFECartaCorrecao::btnConsultaNFEClick);
    connect(btnatualizaConsulta, &QPushButton::clicked, this, &TfrmNFECartaCorrecao::btnatualizaConsultaClick);
    connect(btnConfMemo, &QPushButton::clicked, this, &TfrmNFECartaCorrecao::btnConfMemoClick);
    connect(btnCancMemo, &QPushButton::clicked, this, &TfrmNFECartaCorrecao::btnCancMemoClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmNFECartaCorrecao::btnPrintClick);
    connect(gridRotulos, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { gridRotulosCellClick(i.column()); });
    connect(gridCartas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { abreItens(); });
}

TfrmNFECartaCorrecao::~TfrmNFECartaCorrecao() = default;

void TfrmNFECartaCorrecao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmNFECartaCorrecao::FormActivate()
{
    lblChave->setText(QStringLiteral("Chave da NFE: ") + ChaveNfe);
    lblNota->setText(QStringLiteral("Nota fiscal: ") + QString::number(NroNota) + QStringLiteral(" / ") + QString::number(SerieNota));
}

void TfrmNFECartaCorrecao::abreItens()
{
    qryItens.Close();
    qryItens.setParam(QStringLiteral("id_Carta"),
                      qryCartas.Active() && !qryCartas.Eof() ? qryCartas.FieldByName(QStringLiteral("ID_CARTA")).AsInteger() : -1);
    qryItens.Open();
    gridItens->refresh();
}

void TfrmNFECartaCorrecao::btnatualizaConsultaClick()
{
    // The typed group is compared as text (groups beginning with it), never made an expression.
    if (chkFiltro->isChecked()) {
        const QString grupo = edtCampoPai->text().trimmed();
        tblRotulos.setFilterFunction([grupo](const vk::db::MemTable& t) {
            return t.FieldByName(QStringLiteral("Rot_pai")).AsString().startsWith(grupo, Qt::CaseInsensitive);
        });
        tblRotulos.setFiltered(true);
    } else {
        tblRotulos.setFiltered(false);
        tblRotulos.setFilterFunction(nullptr);
    }
    tblRotulos.First();
    gridRotulos->refresh();
}

void TfrmNFECartaCorrecao::gridRotulosCellClick(int coluna)
{
    if (coluna != 1 || tblRotulos.IsEmpty()) return;
    memoCarta->setPlainText(tblRotulos.FieldByName(QStringLiteral("Texto_carta")).AsString());
    pnlMemo->show();
    pnlMemo->raise();
    memoCarta->setFocus();
}

void TfrmNFECartaCorrecao::btnConfMemoClick()
{
    pnlMemo->hide();
    tblRotulos.Edit();
    tblRotulos.FieldByName(QStringLiteral("Texto_carta")).setValue(memoCarta->toPlainText());
    tblRotulos.Post();
    gridRotulos->refresh();
}

void TfrmNFECartaCorrecao::btnCancMemoClick()
{
    pnlMemo->hide();
}

void TfrmNFECartaCorrecao::btnConsultaNFEClick()
{
    tblRotulos.CheckBrowseMode();
    tblRotulos.setFiltered(false);
    tblRotulos.setFilterFunction(nullptr);
    struct Item {
        QString campo, grupo, texto, valor;
        int ordem;
    };
    QList<Item> itens;
    for (tblRotulos.First(); !tblRotulos.Eof(); tblRotulos.Next()) {
        const QString valor = tblRotulos.FieldByName(QStringLiteral("ValorNew")).AsString();
        const QString texto = tblRotulos.FieldByName(QStringLiteral("Texto_carta")).AsString();
        if (valor.isEmpty() && texto.isEmpty()) continue;
        const int ordem = tblRotulos.FieldByName(QStringLiteral("Ordem")).AsInteger();
        if (ordem == 0) {
            vk::ui::ShowMessage(QStringLiteral("Ordem do campo ( ") + tblRotulos.FieldByName(QStringLiteral("Descricao")).AsString() +
                                QStringLiteral(" ) não foi informada."));
            gridRotulos->refresh();
            return;
        }
        itens.append({tblRotulos.FieldByName(QStringLiteral("Rotulo")).AsString(), tblRotulos.FieldByName(QStringLiteral("Rot_pai")).AsString(),
                      texto, valor, ordem});
    }
    gridRotulos->refresh();
    if (itens.isEmpty()) return;
    int id = 0;
    try {
        Operacao op(Contexto::daNfe(m_nfe));
        id = m_emissor.proximoId(QStringLiteral("CARTA_CORRECAO"), QStringLiteral("ID_CARTA"));
        op.nfe().INSERTFILE(QStringLiteral("CARTA_CORRECAO"),
                         {QStringLiteral("ID_CARTA"), QString::number(id), QStringLiteral("DATA_CARTA"),
                          m_emissor.relogio().agora().date().toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("NRO_NOTA"),
                          QString::number(NroNota), QStringLiteral("SERIE_NOTA"), QString::number(SerieNota), QStringLiteral("CHAVE_NFE"),
                          ChaveNfe, QStringLiteral("COD_RESP"), QStringLiteral("0")});
        for (const Item& i : itens)
            op.nfe().INSERTFILE(QStringLiteral("CARTA_ITENS"),
                             {QStringLiteral("ID_CARTA"), QString::number(id), QStringLiteral("ORDEM"), QString::number(i.ordem),
                              QStringLiteral("NOME_CAMPO"), i.campo, QStringLiteral("CAMPO_PAI"), i.grupo, QStringLiteral("TEXTO_CARTA"),
                              i.texto, QStringLiteral("VALOR_CAMPO"), i.valor});
        if (const vk::Gravacao g = op.commit(); !g) {
            vk::ui::ShowMessage(g.motivo());
            return;
        }
    } catch (const vk::db::DbError& e) {
        m_nfe.dtmNFERollback();
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    if (m_emissor.CartaCorrecaoNFE(QStringLiteral("ENVIAR"), ChaveNfe, id, SerieNota, NroNota)) {
        accept();
        return;
    }
    // A refused letter leaves no trace, to be corrected and sent again; one the emitter has not
    // answered yet stays, since its acceptance may still come.
    if (!m_emissor.cartaSemResposta) {
        const QVariantMap p{{QStringLiteral("id"), id}};
        Operacao op(Contexto::daNfe(m_nfe));
        op.nfe().DeleteRegistro(QStringLiteral("CARTA_ITENS"), QStringLiteral("ID_CARTA = :id"), p);
        op.nfe().DeleteRegistro(QStringLiteral("CARTA_CORRECAO"), QStringLiteral("ID_CARTA = :id"), p);
        if (const vk::Gravacao g = op.commit(); !g) vk::ui::ShowMessage(g.motivo());
    }
}

void TfrmNFECartaCorrecao::btnPrintClick()
{
    if (!qryCartas.Active() || qryCartas.Eof()) return;
    m_emissor.EnviarPrintCCe(qryCartas.FieldByName(QStringLiteral("CHAVE_NFE")).AsString(),
                             qryCartas.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(),
                             qryCartas.FieldByName(QStringLiteral("SERIE_NOTA")).AsInteger());
    accept();
}

void TfrmNFECartaCorrecao::btnSairClick()
{
    accept();
}
