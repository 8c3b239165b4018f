/*
 * Form that collects the filters of the supplier credit statement and prints it. The constructor
 * lays out the order, period and selection fields, and showEvent fills in a default period. When
 * the report is run, executa asks opcoes to check the fields and pack them into one options
 * object; a refused field ends the run before anything is printed.
 */
#include "MrgExtratoCreditos.h"

#include <platform/ui/DataBinding.h>
#include <reports/common/MoldeRelatorio.h>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace vk::pagar::relatorio;

TmrgExtratocreditos::TmrgExtratocreditos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorioPagar(ctx, rdp, QStringLiteral("mrgExtratocreditos"), QString::fromUtf8("Extrato de créditos contas a pagar"), false,
                           parent),
      m_aplicativo(aplicativo)
{
    auto* abas = new QTabWidget(this);
    auto* aba = new QWidget(abas);
    abas->addTab(aba, QString::fromUtf8("Créditos de fornecedores"));
    corpo->addWidget(abas);
    auto* layout = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;
    OrdNome = opcao(aba, "OrdNome", QStringLiteral("Nome"));
    OrdCodigo = opcao(aba, "OrdCodigo", QString::fromUtf8("Código"));
    esquerda->addWidget(grupo(aba, QStringLiteral("Ordem"), {OrdNome, OrdCodigo}));
    EdtDataIn = edita(aba, "EdtDataIn", 110, 10);
    EdtDataFim = edita(aba, "EdtDataFim", 110, 10);
    esquerda->addWidget(new QLabel(QStringLiteral("Extrato entre as datas"), aba));
    esquerda->addWidget(emLinha(aba, {EdtDataIn, new QLabel(QStringLiteral("a")), EdtDataFim}));
    esquerda->addStretch();
    layout->addLayout(esquerda);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), aba);
    auto* g = new QGridLayout(selecao);
    // Row counter of the selection grid: the check box uses the current row and its field advances
    // it, so the pair stays on one line and a new filter can be inserted without renumbering.
    int linha = 0;
    EdtCodigo = edita(selecao, "EdtCodigo", 80, 9);
    EdtCodigo->setText(QStringLiteral("0"));
    ChkCodigo = filtro(selecao, "ChkCodigo", QString::fromUtf8("Código da conta"), {EdtCodigo});
    g->addWidget(ChkCodigo, linha, 0);
    g->addWidget(emLinha(selecao, {EdtCodigo}), linha++, 1);
    EdtNome = edita(selecao, "EdtNome", 300, 50);
    ChkNome = filtro(selecao, "ChkNome", QStringLiteral("Nome da conta"), {EdtNome});
    g->addWidget(ChkNome, linha, 0);
    g->addWidget(emLinha(selecao, {EdtNome}), linha++, 1);
    edtCidade = edita(selecao, "edtCidade", 300, 50);
    ChkCidade = filtro(selecao, "ChkCidade", QStringLiteral("Cidade"), {edtCidade});
    g->addWidget(ChkCidade, linha, 0);
    g->addWidget(emLinha(selecao, {edtCidade}), linha++, 1);
    for (QLineEdit* e : {EdtNome, edtCidade})
        vk::ui::keepUpperCase(e);
    auto* edtCadastro = tiposCadastro(selecao, rdVen, rdFun, rdFor, rdTra, rdGerais);
    chkCadastro = filtro(selecao, "chkCadastro", QStringLiteral("Tipo de cadastro"), {edtCadastro});
    g->addWidget(chkCadastro, linha, 0);
    g->addWidget(edtCadastro, linha++, 1);
    // By now linha is the first unused row, 4; it takes the spare height and keeps the filters
    // together at the top.
    g->setRowStretch(linha, 1);
    layout->addWidget(selecao, 1);
    for (QLineEdit* e : {EdtDataIn, EdtDataFim})
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
}

// Runs each time the form is shown, so dates typed earlier give way to the last 30 days up to
// today. Shown on 31 March, it proposes 1 March to 31 March.
void TmrgExtratocreditos::showEvent(QShowEvent* e)
{
    JanelaRelatorioPagar::showEvent(e);
    const QDate hoje = QDate::currentDate();
    EdtDataIn->setText(vk::relatorios::data(hoje.addDays(-30)));
    EdtDataFim->setText(vk::relatorios::data(hoje));
}

// Checks the fields in turn and stops at the first bad one, so the user gets one message at a
// time. A filter whose box is unchecked leaves its optional empty, and its text is not examined.
std::optional<OpcoesExtratoCreditos> TmrgExtratocreditos::opcoes()
{
    OpcoesExtratoCreditos o;
    // Warns, moves the focus to the field at fault and yields the empty result, so each check can
    // refuse with a single return.
    auto recusa = [this](QWidget* campo, const QString& texto) {
        avisa(texto);
        campo->setFocus();
        return std::nullopt;
    };
    const auto d1 = dataDigitada(EdtDataIn->text());
    if (!d1)
        return recusa(EdtDataIn, QString::fromUtf8("Informe uma data válida em \"Extrato entre as datas\"."));
    const auto d2 = dataDigitada(EdtDataFim->text());
    if (!d2)
        return recusa(EdtDataFim, QString::fromUtf8("Informe uma data válida em \"Extrato entre as datas\"."));
    o.inicio = *d1;
    o.fim = *d2;
    // Anything but OrdCodigo means order by name.
    o.ordemCodigo = OrdCodigo->isChecked();
    if (ChkCodigo->isChecked()) {
        bool ok = false;
        const int c = EdtCodigo->text().trimmed().toInt(&ok);
        // Empty or non-numeric text clears ok and is refused like a negative number; 0, the
        // field's starting text, is accepted.
        if (!ok || c < 0)
            return recusa(EdtCodigo, QString::fromUtf8("Informe um número válido em \"Código da conta\"."));
        o.codigo = c;
    }
    if (ChkNome->isChecked())
        o.nome = EdtNome->text().trimmed();
    if (ChkCidade->isChecked())
        o.cidade = edtCidade->text().trimmed();
    if (chkCadastro->isChecked())
        o.cadastro = rdVen->isChecked()   ? Cadastro::Vendedor
                     : rdFun->isChecked() ? Cadastro::Funcionario
                     : rdFor->isChecked() ? Cadastro::Fornecedor
                     : rdTra->isChecked() ? Cadastro::Transportador
                                          : Cadastro::Diversas;
    return o;
}

// The argument is ignored, so the same report is printed whatever it holds.
void TmrgExtratocreditos::executa(bool)
{
    const auto o = opcoes();
    if (!o)
        return;
    imprimeExtratoCreditos(m_rdp, m_aplicativo, *o, porcento);
}
