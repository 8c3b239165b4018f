#include "TermoAbertura.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/dtmGerencia.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vk::relatorios::termos {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString rotulo(const QString& texto)
{
    return texto.rightJustified(36) + QStringLiteral("  ");
}

} // namespace

QStringList linhasDados(const DadosTermo& d)
{
    const QList<std::pair<const char*, QString>> campos{
        {"Razão social:", d.razao},
        {"CNPJ:", d.cnpj},
        {"Inscrição estadual:", d.ie},
        {"Endereço:", d.endereco},
        {"Cidade/UF:", d.cidade},
        {"Isncrição do registro número:", d.registro},
        {"Nome do orgão:", d.orgao},
        {"Número do livro:", d.numeroLivro},
        {"Número de folhas escrituradas:", d.folhas},
        {"Número primeira folha escrituradas:", d.primeira},
        {"Número última folha escrituradas:", d.ultima},
    };
    QStringList r;
    for (const auto& [l, v] : campos)
        r << rotulo(u(l)) + v;
    r << rotulo(u("Local e data:")) + DataPorExtenso(d.cidade, d.data);
    return r;
}

void imprimeTermos(TfrmRdp& r, const DadosTermo& d)
{
    r.RDPAbrir(true, 6, 80, 1, 66, vk::relatorios::data(QDate::currentDate()));
    const QString regua(80, QLatin1Char('-'));
    const QStringList dados = linhasDados(d);
    for (int pagina = 0; pagina < 2; ++pagina) {
        if (pagina == 1)
            r.RDPSaltaPagina();
        r.RDPLinha(2, 1, false, QStringLiteral("E"), regua);
        r.RDPLinha(4, 25, true, QStringLiteral("E"), d.livro);
        r.RDPLinha(6, 1, false, QStringLiteral("E"), regua);
        r.RDPLinha(10, 30, true, QStringLiteral("E"), pagina == 0 ? u("TERMO DE ABERTURA") : u("TERMO DE ENCERRAMENTO"));
        for (int i = 0; i < dados.size(); ++i)
            r.RDPLinha(16 + 2 * i, 1, false, QStringLiteral("E"), dados[i]);
        r.RDPLinha(46, 5, false, QStringLiteral("E"), QString(30, QLatin1Char('-')));
        r.RDPLinha(46, 40, false, QStringLiteral("E"), QString(38, QLatin1Char('-')));
        r.RDPLinha(47, 10, false, QStringLiteral("E"), u("Assinatura da empresa"));
        r.RDPLinha(47, 40, false, QStringLiteral("E"), u("Assinatura do contabilista responsável"));
    }
    r.RDPFechar();
}

} // namespace vk::relatorios::termos

using namespace vk::relatorios::termos;

TfrmTermoAbe::TfrmTermoAbe(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("frmTermoAbe"), QString::fromUtf8("Termo de abertura e encerramento"), false, parent,
                      Vestido::Vestido, QString::fromUtf8("Termo de abertura de encerramento Livro Inventário"))
{
    auto* caixa = new QGroupBox(this);
    auto* v = new QVBoxLayout(caixa);
    lblNome = new QLabel(DadosTermo{}.livro, caixa);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    QFont fonte = lblNome->font();
    fonte.setBold(true);
    lblNome->setFont(fonte);
    v->addWidget(lblNome);
    auto* form = new QFormLayout;
    v->addLayout(form);
    auto campo = [&](const char* nome, const char* legenda, int largura, int maximo) {
        QLineEdit* e = edita(caixa, nome, largura, maximo);
        form->addRow(QString::fromUtf8(legenda), e);
        return e;
    };
    Razao = campo("Razao", "Razão social", 420, 60);
    CGC = campo("CGC", "CNPJ", 180, 20);
    IE = campo("IE", "Inscrição estadual", 180, 20);
    Endereco = campo("Endereco", "Endereço", 420, 60);
    Cidade = campo("Cidade", "Cidade/UF", 300, 40);
    NroReg = campo("NroReg", "Inscrição do registro número", 180, 30);
    Nome = campo("Nome", "Nome do orgão", 420, 60);
    maiusculas(Nome);
    Livro = campo("Livro", "Número do livro", 100, 10);
    NroPAg = campo("NroPAg", "Número de folhas escrituradas", 100, 10);
    NroPri = campo("NroPri", "Número Primeira folha escritura", 100, 10);
    NroUlt = campo("NroUlt", "Número última folha escritura", 100, 10);
    DataEnc = campo("DataEnc", "Data", 100, 10);
    DataEnc->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    corpo->addWidget(caixa);
    corpo->addStretch();
}

void TfrmTermoAbe::padroes()
{
    TdtmGerencia* g = m_ctx.gerencia;
    if (g && g->tblEmpresa.Active() && !g->tblEmpresa.IsEmpty()) {
        auto campo = [&](const char* n) { return g->tblEmpresa.FieldByName(QLatin1String(n)).AsString().trimmed(); };
        Razao->setText(campo("NOME"));
        CGC->setText(campo("CNPJ"));
        IE->setText(campo("IE"));
        Endereco->setText(campo("ENDERECO"));
        Cidade->setText(campo("CIDADEUF"));
    }
    DataEnc->setText(vk::relatorios::data(QDate::currentDate()));
}

void TfrmTermoAbe::executa(bool)
{
    const auto data = vk::relatorios::dataDigitada(DataEnc->text());
    if (!data) {
        avisa(QString::fromUtf8("Data: informe uma data válida no formato dd/mm/aaaa."));
        DataEnc->setFocus();
        return;
    }
    DadosTermo d;
    d.livro = lblNome->text();
    d.razao = Razao->text().trimmed();
    d.cnpj = CGC->text().trimmed();
    d.ie = IE->text().trimmed();
    d.endereco = Endereco->text().trimmed();
    d.cidade = Cidade->text().trimmed();
    d.registro = NroReg->text().trimmed();
    d.orgao = Nome->text().trimmed();
    d.numeroLivro = Livro->text().trimmed();
    d.folhas = NroPAg->text().trimmed();
    d.primeira = NroPri->text().trimmed();
    d.ultima = NroUlt->text().trimmed();
    d.data = *data;
    imprimeTermos(m_rdp, d);
}

void TfrmTermoAbe::cobre(const QWidget& livro)
{
    const QRect g = livro.geometry();
    if (Tger_uteis* d = m_ctx.dialogosEmUso())
        d->ConfigFormVorlenModal(this, g.y(), g.x(), g.height(), g.width(), QStringLiteral("formFilho"));
    else
        setGeometry(g);
    // A smaller book window (the agrochemical book's) still gets the whole form beside the
    // quick-access panel.
    resize(size().expandedTo(QSize(1000, 640)));
}
