#include "frmTermoAbe.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/dtmGerencia.h>

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTermoAbe::TfrmTermoAbe(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_rdp(rdp)
{
    setObjectName(QStringLiteral("frmTermoAbe"));
    setWindowTitle(QStringLiteral("Termo de abertura e encerramento"));
    resize(760, 560);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnSair = new QToolButton(this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Voltar"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    btnImprimir = new QToolButton(this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setText(QStringLiteral("Imprimir"));
    barra->addWidget(btnSair);
    barra->addWidget(btnImprimir);
    barra->addStretch();
    v->addLayout(barra);
    auto* titulo = new QLabel(QString::fromUtf8("Termo de abertura de encerramento Livro Inventário"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    v->addWidget(titulo);
    lblNome = new QLabel(QString::fromUtf8("LIVRO REGISTRO DE INVENTÁRIO"), this);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    QFont negrito = lblNome->font();
    negrito.setBold(true);
    lblNome->setFont(negrito);
    v->addWidget(lblNome);
    auto* f = new QFormLayout;
    const auto edit = [&](QLineEdit*& e, const char* nome, const QString& legenda, int maximo) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(maximo);
        f->addRow(legenda, e);
    };
    edit(Razao, "Razao", QString::fromUtf8("Razão social"), 60);
    edit(CGC, "CGC", QStringLiteral("CNPJ"), 18);
    edit(IE, "IE", QString::fromUtf8("Inscrição estadual"), 18);
    edit(Endereco, "Endereco", QString::fromUtf8("Endereço"), 60);
    edit(Cidade, "Cidade", QStringLiteral("Cidade/UF"), 40);
    edit(NroReg, "NroReg", QString::fromUtf8("Inscrição do registro número"), 30);
    edit(Nome, "Nome", QString::fromUtf8("Nome do orgão"), 40);
    Nome->setValidator(nullptr);
    connect(Nome, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = Nome->cursorPosition();
        Nome->setText(t.toUpper());
        Nome->setCursorPosition(pos);
    });
    edit(Livro, "Livro", QString::fromUtf8("Número do livro"), 10);
    edit(NroPAg, "NroPAg", QString::fromUtf8("Número de folhas escrituradas"), 10);
    edit(NroPri, "NroPri", QString::fromUtf8("Número Primeira folha escritura"), 10);
    edit(NroUlt, "NroUlt", QString::fromUtf8("Número última folha escritura"), 10);
    DataEnc = new QDateEdit(this);
    DataEnc->setObjectName(QStringLiteral("DataEnc"));
    DataEnc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DataEnc->setCalendarPopup(true);
    f->addRow(QStringLiteral("Data"), DataEnc);
    v->addLayout(f);
    v->addStretch();
    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnImprimir, &QToolButton::clicked, this, &TfrmTermoAbe::btnImprimirClick);
}

void TfrmTermoAbe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmTermoAbe::FormActivate()
{
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia); g && g->tblEmpresa.Active() && !g->tblEmpresa.IsEmpty()) {
        const auto c = [g](const char* n) { return g->tblEmpresa.FieldByName(QLatin1String(n)).AsString().trimmed(); };
        Razao->setText(c("NOME"));
        CGC->setText(c("CNPJ"));
        IE->setText(c("IE"));
        Endereco->setText(c("ENDERECO"));
        Cidade->setText(c("CIDADEUF"));
    }
    DataEnc->setDate(QDate::currentDate());
    Razao->setFocus();
}

void TfrmTermoAbe::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmTermoAbe::btnImprimirClick() { ModeloRDPrint1(true); }

void TfrmTermoAbe::ModeloRDPrint1(bool preview)
{
    TfrmRdp& r = m_rdp;
    r.RDPAbrir(preview, 6, 80, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const QList<std::pair<QString, QString>> dados = {
        {QString::fromUtf8("Razão social:"), Razao->text()},
        {QStringLiteral("CNPJ:"), CGC->text()},
        {QString::fromUtf8("Inscrição estadual:"), IE->text()},
        {QString::fromUtf8("Endereço:"), Endereco->text()},
        {QStringLiteral("Cidade/UF:"), Cidade->text()},
        {QString::fromUtf8("Isncrição do registro número:"), NroReg->text()},
        {QString::fromUtf8("Nome do orgão:"), Nome->text()},
        {QString::fromUtf8("Número do livro:"), Livro->text()},
        {QString::fromUtf8("Número de folhas escrituradas:"), NroPAg->text()},
        {QString::fromUtf8("Número primeira folha escrituradas:"), NroPri->text()},
        {QString::fromUtf8("Número última folha escrituradas:"), NroUlt->text()},
    };
    // An invalid date leaves the place and date line with the city alone.
    const QDate data = DataEnc->date();
    const QString localData = Cidade->text() + (data.isValid() ? DataPorExtenso(QString(), data) : QString());
    const auto rotulo = [](const QString& t) { return t.rightJustified(36) + QStringLiteral("  "); };
    for (int pagina = 0; pagina < 2; ++pagina) {
        if (pagina == 1) r.RDPSaltaPagina();
        r.RDPLinha(2, 1, false, QStringLiteral("E"), QString(80, QLatin1Char('-')));
        r.RDPLinha(4, 25, true, QStringLiteral("E"), lblNome->text());
        r.RDPLinha(6, 1, false, QStringLiteral("E"), QString(80, QLatin1Char('-')));
        r.RDPLinha(10, 30, true, QStringLiteral("E"), pagina == 0 ? QStringLiteral("TERMO DE ABERTURA") : QStringLiteral("TERMO DE ENCERRAMENTO"));
        for (int i = 0; i < dados.size(); ++i)
            r.RDPLinha(16 + 2 * i, 1, false, QStringLiteral("E"), rotulo(dados[i].first) + dados[i].second);
        r.RDPLinha(38, 1, false, QStringLiteral("E"), rotulo(QStringLiteral("Local e data:")) + localData);
        r.RDPLinha(46, 5, false, QStringLiteral("E"), QString(30, QLatin1Char('-')));
        r.RDPLinha(46, 40, false, QStringLiteral("E"), QString(38, QLatin1Char('-')));
        r.RDPLinha(47, 10, false, QStringLiteral("E"), QStringLiteral("Assinatura da empresa"));
        r.RDPLinha(47, 40, false, QString::fromUtf8("E"), QString::fromUtf8("Assinatura do contabilista responsável"));
    }
    r.RDPFechar();
}
