#include "frmCompras_V2_Lancar_Xml_Ajustes.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <core/rules/XmlNfeLeitor.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/ui/Align.h>
#include <platform/ui/NumberFormat.h>

#include <QButtonGroup>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame* painel(QWidget* pai, const char* nome, vk::ui::Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

// A supplier name types in upper case.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& t, int&) const override
    {
        t = t.toUpper();
        return Acceptable;
    }
};

} // namespace

TFrmCompras_V2_Lancar_Xml_Ajustes::TFrmCompras_V2_Lancar_Xml_Ajustes(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmCompras_V2_Lancar_Xml_Ajustes"));
    setWindowTitle(QStringLiteral("Ajustes"));
    resize(640, 380);
    m_base = painel(this, "pnlBase", vk::ui::Align::Client);
    QFrame* base = m_base;
    pnlTolBarTitulo = painel(base, "pnlTolBarTitulo", vk::ui::Align::Top);
    tolBar = painel(base, "tolBar", vk::ui::Align::Top);
    tolBar->resize(tolBar->width(), 30);
    auto botao = [](QWidget* pai, const char* nome) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnSair = botao(tolBar, "btnSair");
    btnOk = botao(tolBar, "btnOk");
    btnCancel = botao(tolBar, "btnCancel");
    PnlCiencia_operacao = painel(base, "PnlCiencia_operacao", vk::ui::Align::Client);
    auto* g = new QGridLayout(PnlCiencia_operacao);
    auto campo = [&](const char* nome, const QString& rotulo, int linha, int vao = 1) {
        auto* e = new QLineEdit(PnlCiencia_operacao);
        e->setObjectName(QLatin1String(nome));
        auto* l = new QLabel(rotulo, PnlCiencia_operacao);
        l->setBuddy(e);
        g->addWidget(l, linha, 0);
        g->addWidget(e, linha, 1, 1, vao);
        return e;
    };
    edtFornecedor = campo("edtFornecedor", QStringLiteral("Fornecedor:"), 0);
    edtFornecedor->setMaxLength(50);
    edtFornecedor->setValidator(new Maiusculas(edtFornecedor));
    btnBuscaFor = botao(PnlCiencia_operacao, "btnBuscaFor");
    btnBuscaFor->setText(QStringLiteral("..."));
    btnBuscaFor->setToolTip(QStringLiteral("Localizar fornecedor"));
    g->addWidget(btnBuscaFor, 0, 2);
    edtnota = campo("edtnota", QStringLiteral("Nota Fiscal:"), 1);
    edtnota->setMaxLength(20);
    edtChave = campo("edtChave", QStringLiteral("Chave da NFE:"), 2);
    edtChave->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,44}")), edtChave));
    btnxml = botao(PnlCiencia_operacao, "btnxml");
    btnxml->setText(QStringLiteral("..."));
    btnxml->setToolTip(QStringLiteral("Localizar arquivo XML"));
    g->addWidget(btnxml, 2, 2);
    edtDatanota = campo("edtDatanota", QStringLiteral("Data:"), 3);
    edtDatanota->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDatanota->setMaximumWidth(110);
    edtValorNota = campo("edtValorNota", QStringLiteral("Valor total:"), 4);
    edtValorNota->setValidator(new vk::ui::NumberValidator(edtValorNota, vk::ui::regionalFormat(), vk::db::FieldType::Numeric, false));
    edtValorNota->setAlignment(Qt::AlignRight);
    edtValorNota->setMaximumWidth(140);
    edtJustifica = campo("edtJustifica", QStringLiteral("Justificativa:"), 5);
    edtJustifica->setMaxLength(255);
    auto* grupo = new QGroupBox(QString::fromUtf8("Manifestação"), PnlCiencia_operacao);
    grupo->setObjectName(QStringLiteral("grpCiencia"));
    auto* vg = new QVBoxLayout(grupo);
    edtCiencia = new QButtonGroup(this);
    const QString textos[4] = {QString::fromUtf8("1 - Ciência da operação"), QString::fromUtf8("2 - Confirmação da operação"),
                               QString::fromUtf8("3 - Desconhecimento da operação"), QString::fromUtf8("4 - Operação não realizada")};
    for (int i = 0; i < 4; ++i) {
        cienciaItens[i] = new QRadioButton(textos[i], grupo);
        cienciaItens[i]->setObjectName(QStringLiteral("edtCiencia%1").arg(i));
        edtCiencia->addButton(cienciaItens[i], i);
        vg->addWidget(cienciaItens[i]);
    }
    cienciaItens[0]->setChecked(true);
    g->addWidget(grupo, 6, 0, 1, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(7, 1);
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("XML (*.xml);;Todos (*.*)"));
    };
    connect(btnSair, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnCancelClick);
    connect(btnCancel, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnCancelClick);
    connect(btnOk, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnOkClick);
    connect(btnxml, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnxmlClick);
    connect(btnBuscaFor, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnBuscaForClick);
}

TFrmCompras_V2_Lancar_Xml_Ajustes::~TFrmCompras_V2_Lancar_Xml_Ajustes() = default;

void TFrmCompras_V2_Lancar_Xml_Ajustes::AjustaPainel(const QString& chave)
{
    m_chave = chave;
    const bool ciencia = chave == QLatin1String("CIENCIA_XML_EDIT") || chave == QLatin1String("CIENCIA_XML_NEW");
    PnlCiencia_operacao->setVisible(ciencia);
    if (!ciencia) return;
    const bool nova = chave == QLatin1String("CIENCIA_XML_NEW");
    for (QLineEdit* e : {edtFornecedor, edtChave, edtnota, edtDatanota, edtValorNota}) e->setReadOnly(!nova);
    edtJustifica->setReadOnly(false);
    btnxml->setVisible(nova);
    btnBuscaFor->setVisible(nova);
    edtDatanota->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        u->configuraImagemSpeed(btnxml, QStringLiteral("ico-search.bmp"), btnxml->toolTip());
        u->configuraImagemSpeed(btnBuscaFor, QStringLiteral("ico-search.bmp"), btnBuscaFor->toolTip());
    }
}

void TFrmCompras_V2_Lancar_Xml_Ajustes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Confirmar"), QString::fromUtf8("manifestação"), btnOk, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Cancelar"), QString::fromUtf8("manifestação"), btnCancel, 3, tolBar, 0);
        u->Criar_Tol_Bar_titulo(m_base, pnlTolBarTitulo, tolBar, QString::fromUtf8("Manifestação de ciência do XML de compra"));
    }
    vk::ui::realign(this);
    (edtFornecedor->isReadOnly() ? static_cast<QWidget*>(edtJustifica) : edtFornecedor)->setFocus();
}

int TFrmCompras_V2_Lancar_Xml_Ajustes::ciencia() const
{
    return std::max(0, edtCiencia->checkedId());
}

void TFrmCompras_V2_Lancar_Xml_Ajustes::setCiencia(int i)
{
    if (i >= 0 && i < 4) cienciaItens[i]->setChecked(true);
}

void TFrmCompras_V2_Lancar_Xml_Ajustes::btnOkClick()
{
    done(1);
}

void TFrmCompras_V2_Lancar_Xml_Ajustes::btnCancelClick()
{
    done(2);
}

// The supplier's note read from its XML file: a recipient other than the company asks first.
void TFrmCompras_V2_Lancar_Xml_Ajustes::btnxmlClick()
{
    const QString arquivo = escolheArquivo ? escolheArquivo() : QString();
    if (arquivo.isEmpty()) return;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    XmlNfe nota;
    try {
        nota = XML_LerArquivo(arquivo);
    } catch (const XmlNfeErro& e) {
        if (u) u->Confirma(e.mensagem(), QStringLiteral("Mensagem"), 3);
        return;
    }
    QString empresa;
    if (m_ctx.gerencia)
        empresa = SoNumeros(m_ctx.gerencia->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"),
                                                          {{QStringLiteral("c"), m_ctx.gerencia->CodigoEmpresa()}}, QStringLiteral("CNPJ"))
                                .value(QStringLiteral("CNPJ"))
                                .toString());
    const QString destino = SoNumeros(nota.dest.CNPJ);
    if (destino != empresa &&
        !(u && u->Confirma(QString::fromUtf8("O CNPJ do destinatário da nota e diferente do CNPJ da empresa. Deseja continuar ?"),
                           QStringLiteral("Pergunta"), 12)))
        return;
    edtFornecedor->setText(nota.emitente.xNome.toUpper().left(50));
    edtnota->setText(nota.Xml_nNF);
    edtDatanota->setText(nota.Xml_dEmi);
    edtValorNota->setText(vk::ui::formatNumber(XML_Valor(nota.Xml_vNF), 2, vk::ui::regionalFormat()));
    edtChave->setText(nota.Xml_Chave);
}

void TFrmCompras_V2_Lancar_Xml_Ajustes::btnBuscaForClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    const int codigo = u->Busca_dados_padrao({QStringLiteral("Fornecedor")}).trimmed().toInt();
    if (codigo <= 0) return;
    const QVariantMap f = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"),
                                                              {{QStringLiteral("c"), codigo}}, QStringLiteral("NOME"));
    if (!f.isEmpty()) edtFornecedor->setText(f.value(QStringLiteral("NOME")).toString().trimmed().toUpper());
}
