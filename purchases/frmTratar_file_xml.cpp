#include "frmTratar_file_xml.h"
#include "ConferenciaXml.h"

#include <core/DialogosArquivo.h>
#include <core/Mensagens.h>
#include <core/ger_uteis.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>
#include <schema/toolbox/ImportaXmlVendas.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using vk::Decimal;

namespace {

QDate dataDe(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TfrmTratar_file_xml::TfrmTratar_file_xml(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmTratar_file_xml"));
    setWindowTitle(QStringLiteral("Confrencia de arquivos XML"));
    resize(1180, 680);
    auto* v = new QVBoxLayout(this);
    auto* botoes = new QGridLayout;
    v->addLayout(botoes);
    int n = 0;
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b, n / 5, n % 5);
        ++n;
        return b;
    };
    btnxml = botao("btnxml", QStringLiteral("Localizar arquivo e Importar - XML"));
    btnConfereXMl = botao("btnConfereXMl", QStringLiteral("Localizar arquivo e Conferir Grade - XML"));
    btnConfereTXT = botao("btnConfereTXT", QStringLiteral("Localizar arquivo e Conferir Grade - TXT Sefaz"));
    btnCorrigeXml = botao("btnCorrigeXml", QStringLiteral("Corrige ST do XML  de  Compra"));
    Button1 = botao("Button1", QStringLiteral("Ajusta notas de venda"));
    somaXml = botao("somaXml", QStringLiteral("Soma XML"));
    btnSomatxt = botao("btnSomatxt", QStringLiteral("Soma TXT"));
    btnFuroxml = botao("btnFuroxml", QStringLiteral("Acha Furo Nro XML"));
    btnfurotxt = botao("btnfurotxt", QStringLiteral("Acha Furo Nro TXT"));
    btnconferetxtxml = botao("btnconferetxtxml", QStringLiteral("Confere diferenca TXT -> XML"));
    btnconferexmltxt = botao("btnconferexmltxt", QStringLiteral("Confere diferenca XML -TXT"));
    filtraxml = botao("filtraxml", QStringLiteral("Filtra XML"));
    filtrtxt = botao("filtrtxt", QStringLiteral("Filtra TXT"));
    contaxml = botao("contaxml", QStringLiteral("Conta XML"));
    contatxt = botao("contatxt", QStringLiteral("Conta TXT"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    botoes->addWidget(btnSair, 0, 5);

    auto* parametros = new QHBoxLayout;
    v->addLayout(parametros);
    auto campo = [&](const char* nome, const QString& rotulo, int largura) {
        auto* l = new QLabel(rotulo, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        l->setBuddy(e);
        if (largura > 0) e->setMaximumWidth(largura);
        parametros->addWidget(l);
        parametros->addWidget(e, largura > 0 ? 0 : 1);
        return e;
    };
    edtPath = campo("edtPath", QStringLiteral("Endereco dos arquivos"), 0);
    edtSerieXml = campo("edtSerieXml", QStringLiteral("Serie"), 50);
    edtSerieXml->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edtSerieXml));
    edtSerieXml->setText(QStringLiteral("0"));
    edtDataXml = campo("edtDataXml", QStringLiteral("Data"), 95);
    edtDataXml2 = campo("edtDataXml2", QStringLiteral("a"), 95);
    for (QLineEdit* e : {edtDataXml, edtDataXml2}) e->setInputMask(QStringLiteral("99/99/9999;_"));
    edtStatusXml = campo("edtStatusXml", QStringLiteral("Status"), 50);
    edtStatusXml->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edtStatusXml));
    edtStatusXml->setText(QStringLiteral("0"));
    spro = new QRadioButton(QStringLiteral("Produto"), this);
    spro->setObjectName(QStringLiteral("spro"));
    stot = new QRadioButton(QStringLiteral("Total"), this);
    stot->setObjectName(QStringLiteral("stot"));
    spro->setChecked(true);
    parametros->addWidget(spro);
    parametros->addWidget(stot);
    edtsomaxml = campo("edtsomaxml", QStringLiteral("Soma"), 120);
    edtsomaxml->setReadOnly(true);
    edtsomaxml->setAlignment(Qt::AlignRight);
    p = new QProgressBar(this);
    p->setObjectName(QStringLiteral("p"));
    p->setRange(0, 500);
    v->addWidget(p);

    auto* divisao = new QSplitter(this);
    v->addWidget(divisao, 1);
    Page = new QTabWidget(divisao);
    Page->setObjectName(QStringLiteral("Page"));
    vk::toolbox::criaGradeConferencia(tblConfereXML);
    vk::toolbox::criaGradeConferencia(tblConfereTXT);
    auto grade = [&](const char* nome, vk::db::MemTable& t, const QString& aba) {
        auto* g = new vk::ui::DataGrid(Page);
        g->setObjectName(QLatin1String(nome));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setDataSet(&t);
        constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;
        g->setGridColumns({coluna(QStringLiteral("Data"), QStringLiteral("Data"), 85), coluna(QStringLiteral("Nota"), QStringLiteral("Nota"), 70),
                           coluna(QStringLiteral("Serie"), QStringLiteral("Serie"), 45), coluna(QStringLiteral("Total"), QStringLiteral("Total"), 90),
                           coluna(QStringLiteral("Produtos"), QStringLiteral("Produtos"), 90), coluna(QStringLiteral("Chave"), QStringLiteral("Chave"), 345),
                           coluna(QStringLiteral("Status"), QStringLiteral("Status"), 50), coluna(QStringLiteral("Modelo"), QStringLiteral("Modelo"), 50)});
        g->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("TOTAL"), 2}, {QStringLiteral("PRODUTOS"), 2}});
        Page->addTab(g, aba);
        return g;
    };
    gridConfereXML = grade("gridConfereXML", tblConfereXML, QStringLiteral("Chaves XML"));
    gridConferetxt = grade("gridConferetxt", tblConfereTXT, QStringLiteral("Chaves TXT"));
    memo = new QPlainTextEdit(Page);
    memo->setObjectName(QStringLiteral("memo"));
    Page->addTab(memo, QStringLiteral("Memo"));
    Memo1 = new QPlainTextEdit(divisao);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 1);

    escolheTxt = [this] { return vk::core::escolheArquivoAbrir(QString(), edtPath->text(), QStringLiteral("TXT|*.txt|Todos|*.*"), this); };
    escolheXmlCompra = [this] { return vk::core::escolheArquivoAbrir(QString(), edtPath->text(), QStringLiteral("XML|*.xml|Todos|*.*"), this); };
    connect(btnxml, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnxmlClick);
    connect(btnConfereXMl, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnConfereXMlClick);
    connect(btnConfereTXT, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnConfereTXTClick);
    connect(somaXml, &QPushButton::clicked, this, &TfrmTratar_file_xml::somaXmlClick);
    connect(btnSomatxt, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnSomatxtClick);
    connect(btnFuroxml, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnFuroxmlClick);
    connect(btnfurotxt, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnfurotxtClick);
    connect(btnconferetxtxml, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnconferetxtxmlClick);
    connect(btnconferexmltxt, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnconferexmltxtClick);
    connect(filtraxml, &QPushButton::clicked, this, &TfrmTratar_file_xml::filtraxmlClick);
    connect(filtrtxt, &QPushButton::clicked, this, &TfrmTratar_file_xml::filtrtxtClick);
    connect(contaxml, &QPushButton::clicked, this, &TfrmTratar_file_xml::contaxmlClick);
    connect(contatxt, &QPushButton::clicked, this, &TfrmTratar_file_xml::contatxtClick);
    connect(btnCorrigeXml, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnCorrigeXmlClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmTratar_file_xml::Button1Click);
    connect(btnSair, &QPushButton::clicked, this, &TfrmTratar_file_xml::btnSairClick);
}

TfrmTratar_file_xml::~TfrmTratar_file_xml() = default;

void TfrmTratar_file_xml::aviso(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

QStringList TfrmTratar_file_xml::ListaArquivos(const QString& pasta)
{
    p->setValue(0);
    m_arquivos.clear();
    const QDir d(pasta);
    for (const QFileInfo& f : d.entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name)) {
        m_arquivos << f.absoluteFilePath();
        p->setValue((p->value() + 1) % 500);
    }
    return m_arquivos;
}

// The folder's sales documents, through the toolbox's import (both passes, one operation).
void TfrmTratar_file_xml::btnxmlClick()
{
    const vk::toolbox::ResultadoImportacaoXml r = vk::toolbox::importaXmlVendasPasta(m_ctx, edtPath->text().trimmed(), p);
    memo->setPlainText(r.memo.join(QLatin1Char('\n')));
}

void TfrmTratar_file_xml::btnConfereXMlClick()
{
    QString erro;
    if (!vk::toolbox::conferirXml(ListaArquivos(edtPath->text().trimmed()), tblConfereXML, &erro) && !erro.isEmpty()) aviso(erro);
    gridConfereXML->refresh();
    Page->setCurrentWidget(gridConfereXML);
}

void TfrmTratar_file_xml::btnConfereTXTClick()
{
    p->setValue(0);
    const QString arquivo = escolheTxt ? escolheTxt() : QString();
    if (arquivo.isEmpty()) return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        aviso(QStringLiteral("Arquivo não localizado: ") + arquivo);
        return;
    }
    // The authority's file comes in Windows-1252 (Latin-1 for its accents).
    const QString texto = QString::fromLatin1(f.readAll());
    memo->setPlainText(texto);
    vk::compras::leTxtSefaz(texto.split(QRegularExpression(QStringLiteral("\r?\n"))), tblConfereTXT);
    Page->setCurrentWidget(gridConferetxt);
}

void TfrmTratar_file_xml::soma(vk::db::MemTable& grade)
{
    // An impossible date bounds nothing: the range then holds no row.
    const QDate inicio = dataDe(edtDataXml), fim = dataDe(edtDataXml2);
    const Decimal s = !inicio.isValid() || !fim.isValid()
                          ? Decimal()
                          : vk::toolbox::somaXml(grade, QString::number(edtSerieXml->text().toInt()), QString::number(edtStatusXml->text().toInt()),
                                                 inicio, fim, spro->isChecked());
    edtsomaxml->setText(vk::ui::formatNumber(s, 2, vk::ui::regionalFormat()));
}

void TfrmTratar_file_xml::somaXmlClick() { soma(tblConfereXML); }
void TfrmTratar_file_xml::btnSomatxtClick() { soma(tblConfereTXT); }

void TfrmTratar_file_xml::furo(vk::db::MemTable& grade)
{
    Memo1->clear();
    vk::compras::filtraConferencia(grade, nullptr); // a gap search leaves the list unfiltered
    QStringList linhas;
    for (int n : vk::compras::furos(grade, edtSerieXml->text().toInt())) linhas << QString::number(n);
    Memo1->setPlainText(linhas.join(QLatin1Char('\n')));
}

void TfrmTratar_file_xml::btnFuroxmlClick() { furo(tblConfereXML); }
void TfrmTratar_file_xml::btnfurotxtClick() { furo(tblConfereTXT); }

void TfrmTratar_file_xml::btnconferetxtxmlClick()
{
    for (const QString& l : vk::compras::diferencas(tblConfereTXT, tblConfereXML, QStringLiteral("TXT"), QStringLiteral("XML"))) Memo1->appendPlainText(l);
}

void TfrmTratar_file_xml::btnconferexmltxtClick()
{
    for (const QString& l : vk::compras::diferencas(tblConfereXML, tblConfereTXT, QStringLiteral("XML"), QStringLiteral("TXT"))) Memo1->appendPlainText(l);
}

void TfrmTratar_file_xml::filtra(vk::db::MemTable& grade)
{
    if (grade.Filtered()) {
        vk::compras::filtraConferencia(grade, nullptr);
        return;
    }
    const vk::compras::FiltroConferencia f{edtSerieXml->text().toInt(), edtStatusXml->text().toInt(), dataDe(edtDataXml), dataDe(edtDataXml2)};
    vk::compras::filtraConferencia(grade, &f);
}

void TfrmTratar_file_xml::filtraxmlClick() { filtra(tblConfereXML); }
void TfrmTratar_file_xml::filtrtxtClick() { filtra(tblConfereTXT); }
void TfrmTratar_file_xml::contaxmlClick() { edtsomaxml->setText(QString::number(tblConfereXML.RecordCount())); }
void TfrmTratar_file_xml::contatxtClick() { edtsomaxml->setText(QString::number(tblConfereTXT.RecordCount())); }

void TfrmTratar_file_xml::btnCorrigeXmlClick()
{
    memo->clear();
    const QString arquivo = escolheXmlCompra ? escolheXmlCompra() : QString();
    if (!arquivo.isEmpty()) {
        const QString pasta = QFileInfo(arquivo).absolutePath();
        edtPath->setText(pasta);
        memo->setPlainText(vk::compras::corrigeStCompras(m_ctx, ListaArquivos(pasta)).join(QLatin1Char('\n')));
    }
    aviso(QStringLiteral("Processo realizado"));
}

void TfrmTratar_file_xml::Button1Click()
{
    memo->clear();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u || !ConfirmaSimNao(QStringLiteral("Ajustar NFE de venda?"))) return;
    QStringList linhas;
    const vk::Gravacao g = vk::compras::ajustaNotasVenda(m_ctx, linhas);
    memo->setPlainText(linhas.join(QLatin1Char('\n')));
    aviso(g ? QStringLiteral("Ok ajuste Vendas") : g.motivo());
}

void TfrmTratar_file_xml::btnSairClick()
{
    done(1);
}

void TfrmTratar_file_xml::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild(); // Enter moves on as Tab does
        return;
    }
    QDialog::keyPressEvent(e);
}
