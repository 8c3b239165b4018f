/*
 * Builds the customer report window and turns its ticked filters and chosen model into a printout,
 * a label run, a set of letters or an exported sheet. The constructor creates the fields, padroes
 * fills the look-up lists and sets the default filter, and executa does the run. executa lets
 * leOpcoes check the input, refreshes the receivables snapshot, reads the customers once and hands
 * that list to the routine of the chosen model. Labels and letters leave through etiquetas and
 * carta, while the other models and the export share one Molde.
 */
#include "JanelaClientes.h"

#include "FolhaCliFor.h"
#include "PecasCadastros.h"
#include "RelatoriosClientes.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ValoresDigitados.h>
#include <reports/people/rules/LayoutsCadastro.h>
#include <reports/sales/PecasJanelaVendas.h>

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmFormatMrgIB.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::cadastros;
using vk::relatorios::vendas::listaFixa;
using vk::relatorios::vendas::msgFiltro;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Fills the box with two-digit items from "01" up to the given limit. No item is current at first,
// so the text stays empty until the user picks one; leOpcoes reads that text, not the index.
QComboBox* numeros(QWidget* pai, const char* nome, int ate)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (int i = 1; i <= ate; ++i)
        c->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    c->setCurrentIndex(-1);
    c->setFixedWidth(56);
    return c;
}


// The signature of the letters: the current company's name (none when no company is loaded).
QString nomeEmpresa(TdtmGerencia* g)
{
    if (!g || !g->tblEmpresa.Active() || g->tblEmpresa.IsEmpty())
        return {};
    return g->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString();
}

} // namespace

TmrgClientesBD::TmrgClientesBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgClientesBD"), u("Relatório de clientes"), true, parent, Vestido::Vestido,
                      u("Relatório de Clientes")),
      m_aplicativo(aplicativo), m_receber(receber)
{
    btnFormatar = botaoConfig(tolBar, "btnFormatar", u("Configurar relatório"), u("Configurar relatorios"));
    btnEti = botaoConfig(tolBar, "btnEti", u("Configurar etiquetas"), u("Configurar etiquetas"));
    connect(btnFormatar, &QToolButton::clicked, this, &TmrgClientesBD::btnFormatarClick);
    connect(btnEti, &QToolButton::clicked, this, &TmrgClientesBD::btnEtiClick);

    QWidget* area = corpo->parentWidget();
    auto* h = new QHBoxLayout;
    corpo->addLayout(h, 1);
    auto* selecao = new QGroupBox(u("Seleção de dados"), area);
    selecao->setObjectName(QStringLiteral("grpSelecao"));
    auto* g = new QGridLayout(selecao);
    int linhas[2] = {0, 0};
    // Each of the two visual columns takes two grid columns: visual column 1 has its labels in
    // grid column 2 and its fields in 3. The row counters run apart, and the increment sits in the
    // second call so that a label and its fields share a row.
    auto linha = [&](int coluna, QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, linhas[coluna], coluna * 2);
        g->addWidget(emLinha(selecao, campos), linhas[coluna]++, coluna * 2 + 1);
    };
    auto a = [selecao] { return new QLabel(QStringLiteral("A"), selecao); };
    auto rotulo = [selecao](const char* t) { return new QLabel(QString::fromUtf8(t), selecao); };

    // Left column.
    edtCategoria = lista(selecao, "edtCategoria", {}, 200);
    // The field is created before its check box because filtro is handed the fields that belong to
    // it. This list stays empty until padroes fills it.
    chkCategoria = filtro(selecao, "chkCategoria", u("Grupo"), {edtCategoria});
    linha(0, chkCategoria, {edtCategoria});
    edtCidade = edita(selecao, "edtCidade", 200, 50);
    maiusculas(edtCidade);
    chkCidade = filtro(selecao, "chkCidade", u("Cidade"), {edtCidade});
    linha(0, chkCidade, {edtCidade});
    edtVend = lista(selecao, "edtVend", {}, 200);
    chkVend = filtro(selecao, "chkVend", u("Vendedor"), {edtVend});
    linha(0, chkVend, {edtVend});
    edtNome = edita(selecao, "edtNome", 200, 60);
    maiusculas(edtNome);
    chkNome = filtro(selecao, "chkNome", u("Nome do cliente"), {edtNome});
    linha(0, chkNome, {edtNome});
    edtFantasia = edita(selecao, "edtFantasia", 200, 60);
    maiusculas(edtFantasia);
    chkFantasia = filtro(selecao, "chkFantasia", u("Fantasia"), {edtFantasia});
    linha(0, chkFantasia, {edtFantasia});
    edtCodCli1 = edita(selecao, "edtCodCli1", 90, 10);
    edtCodCli2 = edita(selecao, "edtCodCli2", 90, 10);
    chkCodCli = filtro(selecao, "chkCodCli", u("Código do cliente"), {edtCodCli1, edtCodCli2});
    linha(0, chkCodCli, {edtCodCli1, a(), edtCodCli2});
    edtDia1 = numeros(selecao, "edtDia1", 31);
    edtDia2 = numeros(selecao, "edtDia2", 31);
    edtMes = numeros(selecao, "edtMes", 12);
    // The day and month boxes serve both this check box and chkAniver, so neither passes them to
    // filtro; the toggled handler below enables them instead.
    chkCasam = filtro(selecao, "chkCasam", u("Casamentos"), {});
    linha(0, chkCasam, {});
    // Not placed in a column here: it goes into a wider row under both columns, together with the
    // shared day boxes.
    chkAniver = filtro(selecao, "chkAniver", u("Aniversariantes "), {});
    // One handler for both: the days stay open while either box is ticked.
    for (QComboBox* c : {edtDia1, edtDia2, edtMes})
        c->setEnabled(false);
    for (QCheckBox* k : {chkAniver, chkCasam}) {
        connect(k, &QCheckBox::toggled, this, [this] {
            const bool algum = chkAniver->isChecked() || chkCasam->isChecked();
            for (QComboBox* c : {edtDia1, edtDia2, edtMes})
                c->setEnabled(algum);
        });
        // clicked comes from the user and not from setChecked, so ticking a box from code does not
        // move the focus.
        connect(k, &QCheckBox::clicked, this, [this, k] {
            if (k->isChecked())
                edtDia1->setFocus();
        });
    }
    edtDia1Cd = numeros(selecao, "edtDia1Cd", 31);
    edtDia2Cd = numeros(selecao, "edtDia2Cd", 31);
    edtMesCd = numeros(selecao, "edtMesCd", 12);
    // Also placed under the columns, but these day boxes are its own, so filtro can be given them
    // directly.
    chkDataCad2 = filtro(selecao, "chkDataCad2", u("Data do cadastro ( intervalo de dias )"), {edtDia1Cd, edtDia2Cd, edtMesCd}, false);

    // Right column.
    edtCredito = listaFixa(selecao, "edtCredito",
                           {u("1 Liberado"), u("2 Restrito"), u("3 Bloqueado"), u("4 Negativação SPC"), u("5 Sem restrição")}, 170);
    chkCredito = filtro(selecao, "chkCredito", u("Crédito"), {edtCredito});
    linha(1, chkCredito, {edtCredito});
    edtDataU1 = edita(selecao, "edtDataU1", 100, 10);
    edtDataU2 = edita(selecao, "edtDataU2", 100, 10);
    chkUltima = filtro(selecao, "chkUltima", u("Data da última compra"), {edtDataU1, edtDataU2});
    linha(1, chkUltima, {edtDataU1, a(), edtDataU2});
    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    chkDataCad = filtro(selecao, "chkDataCad", u("Data do cadastro"), {edtData1, edtData2});
    linha(1, chkDataCad, {edtData1, a(), edtData2});
    edtLimite = edita(selecao, "edtLimite", 110, 15);
    edtLimite->setAlignment(Qt::AlignRight);
    chkLimite1 = filtro(selecao, "chkLimite1", u("Limite de crédito  >="), {edtLimite});
    linha(1, chkLimite1, {edtLimite});
    rbAtivos = opcao(selecao, "rbAtivos", u("Ativos"));
    rbInativos = opcao(selecao, "rbInativos", u("Inativos"));
    // Gives the active/inactive filter a side from the start, so that it is complete as soon as
    // padroes ticks chkProAtivos.
    rbAtivos->setChecked(true);
    chkProAtivos = filtro(selecao, "chkProAtivos", u("Clientes"), {rbAtivos, rbInativos});
    linha(1, chkProAtivos, {rbAtivos, rbInativos});
    edtTipo = listaFixa(selecao, "edtTipo", {u("Físico"), u("Jurídico")}, 170);
    chkTipo = filtro(selecao, "chkTipo", u("Tipo de cliente"), {edtTipo});
    linha(1, chkTipo, {edtTipo});
    edtUf = edita(selecao, "edtUf", 40, 2);
    maiusculas(edtUf);
    chkUf = filtro(selecao, "chkUf", u("Estado"), {edtUf}, false);
    linha(1, chkUf, {edtUf});
    // The day ranges under both columns, their fields across the rest of the line.
    int l = std::max(linhas[0], linhas[1]);
    // The rows start after the longer column so that neither is overlapped. Both columns hold
    // seven rows, 0 to 6, so these two take grid rows 7 and 8, with the check box in grid column 0
    // and the fields spanning columns 1 to 3.
    for (const auto& [k, d1, d2, m] : {std::tuple{chkAniver, edtDia1, edtDia2, edtMes}, std::tuple{chkDataCad2, edtDia1Cd, edtDia2Cd, edtMesCd}}) {
        g->addWidget(k, l, 0);
        g->addWidget(emLinha(selecao, {rotulo("dia"), d1, rotulo("até o dia"), d2, rotulo("do mês"), m}), l++, 1, 1, 3);
    }
    // After the loop l is the first free row, 9. It takes the spare height and keeps the fields
    // packed at the top.
    g->setRowStretch(l, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    h->addWidget(selecao, 1);

    auto* direita = new QVBoxLayout;
    rdCodigo = opcao(area, "rdCodigo", u("Código do cliente"));
    rdNome = opcao(area, "rdNome", u("Nome do cliente"));
    rdMes = opcao(area, "rdMes", u("Mês aniversário"));
    auto* grpOrdem = grupo(area, u("Ordem de listagem"), {rdCodigo, rdNome, rdMes});
    grpOrdem->setObjectName(QStringLiteral("grpOrdem"));
    // Ordering by birthday month belongs to a single model, so the option stays hidden until
    // modeloEscolhido shows it.
    rdMes->setVisible(false);
    direita->addWidget(grpOrdem);
    rdFicha = opcao(area, "rdFicha", u("Ficha"));
    rdRelatorio = opcao(area, "rdRelatorio", u("Relatório"));
    rdResumido = opcao(area, "rdResumido", u("Relatório resumido"));
    rdCategoria = opcao(area, "rdCategoria", u("Relatório por categoria"));
    rdCidade = opcao(area, "rdCidade", u("Relatório por cidade"));
    rdAniver = opcao(area, "rdAniver", u("Relatório aniversariantes"));
    rdCarta = opcao(area, "rdCarta", u("Carta de aniversariantes"));
    rdFormatado = opcao(area, "rdFormatado", u("Relatório formatado"));
    rdUltimaCompra = opcao(area, "rdUltimaCompra", u("Relatorio última compra"));
    rdEtiquetasGraf = opcao(area, "rdEtiquetasGraf", u("Etiquetas ( modo gráfico )"));
    // One list feeds both the group box and the toggled connections below. A model added here also
    // needs a branch in executa, or the summary is printed for it.
    const QList<QRadioButton*> modelos{rdFicha, rdRelatorio, rdResumido, rdCategoria, rdCidade,
                                       rdAniver, rdCarta, rdFormatado, rdUltimaCompra, rdEtiquetasGraf};
    auto* grpModelo = grupo(area, u("Modelo de impressão"), modelos);
    grpModelo->setObjectName(QStringLiteral("grpModelo"));
    edtQtd = edita(grpModelo, "edtQtd", 60, 5);
    edtQtd->setText(QStringLiteral("1"));
    if (auto* v = qobject_cast<QVBoxLayout*>(grpModelo->layout()))
        v->addWidget(emLinha(grpModelo, {new QLabel(u("Qtd etiquetas p/ cliente"), grpModelo), edtQtd}));
    direita->addWidget(grpModelo);
    direita->addStretch();
    h->addLayout(direita);
    // A change of model fires toggled on the button being left as well as on the one being chosen.
    // The test on marcado lets the second through and drops the first.
    for (QRadioButton* r : modelos)
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                modeloEscolhido();
        });
    resize(1280, 640);
}

// Keeps the order choice in step with the model. The birthday report shows the month order and
// ticks it; leaving that report hides it and falls back to the name order, so the hidden button
// does not stay ticked. A move between two other models leaves the user's order as it was.
void TmrgClientesBD::modeloEscolhido()
{
    if (rdAniver->isChecked()) {
        rdMes->setVisible(true);
        rdMes->setChecked(true);
    } else if (rdMes->isVisible() || rdMes->isChecked()) {
        // isVisible is false while the window itself is not shown, so the ticked state is tested
        // as well. Without it, a model changed before the window opens would leave the month order
        // ticked.
        rdMes->setVisible(false);
        rdNome->setChecked(true);
    }
}

// Sets the starting state: tool buttons, look-up lists and the filter on active customers, whose
// side the constructor has already chosen.
void TmrgClientesBD::padroes()
{
    if (Tger_uteis* ug = m_ctx.dialogosEmUso()) {
        ug->configuraBotoesSpeed(QStringLiteral("CONFIG"), u("Configurar relatorios"), btnFormatar, 15, tolBar, 0);
        ug->configuraBotoesSpeed(QStringLiteral("CONFIG"), u("Configurar etiquetas"), btnEti, 16, tolBar, 0);
        // Done after the buttons are configured, because the progress bar's place is measured from
        // the right edge of btnEti, 20 px beyond it.
        porcento->move(btnEti->geometry().right() + 20, porcento->y());
    }
    // The look-ups: the categories of the receivables database, every salesperson.
    if (!m_receber.dtbReceber.connected())
        m_receber.dtmConectBanco(true);
    // This query runs on the receivables connection, which is why the connection is opened just
    // before it when needed.
    recarrega(edtCategoria, itens(m_receber.dtbReceber, QStringLiteral("select CONTROL, CATEGORIA from CATCLIENTES order by CATEGORIA")));
    recarrega(edtVend, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN")));
    chkProAtivos->setChecked(true);
}

// Opens the format dialog on kFormatoClientes, the same number executa gives to camposFormato and
// larguraFormato for the formatted report. The two places have to keep using one constant.
void TmrgClientesBD::btnFormatarClick()
{
    TfrmFormatMrgIB f(m_ctx, kFormatoClientes, kFormatoClientes + 100, this);
    vk::ui::execModal(f);
}

// The label counterpart: etiquetas passes the same kEtiquetaClientes to camposFormato, so dialog
// and label run meet on that constant.
void TmrgClientesBD::btnEtiClick()
{
    TfrmFormatMrgIB f(m_ctx, kEtiquetaClientes, kEtiquetaClientes + 100, this);
    vk::ui::execModal(f);
}

// Reads the ticked filters and, for labels, the quantity. The first bad entry is reported through
// avisa and ends the reading with an empty result, so executa stops before it refreshes the
// snapshot or reads a customer. The contents of an unticked filter are not checked, however wrong
// they are.
std::optional<TmrgClientesBD::Opcoes> TmrgClientesBD::leOpcoes()
{
    Opcoes o;
    FiltroClientes& f = o.filtro;
    auto recusa = [this](const QString& texto) -> std::optional<Opcoes> {
        avisa(texto);
        return std::nullopt;
    };
    auto escolhido = [](QComboBox* c) { return c->currentIndex() >= 0 ? std::optional<int>(c->currentData().toInt()) : std::nullopt; };
    // A ticked box with a blank field gives an empty string, while an unticked box gives no value
    // at all; the two cases stay distinct in the filter.
    auto prefixo = [](QCheckBox* k, QLineEdit* e) { return k->isChecked() ? std::optional<QString>(e->text().trimmed()) : std::nullopt; };
    // Both ends are required, so one bad date empties the whole range. Whether the first date
    // comes before the second is not compared here.
    auto datas = [](QLineEdit* a, QLineEdit* b) -> std::optional<std::pair<QDate, QDate>> {
        const auto d1 = dataDigitada(a->text());
        const auto d2 = dataDigitada(b->text());
        if (!d1 || !d2)
            return std::nullopt;
        return std::pair{*d1, *d2};
    };
    // The numbers come from the shown text, so the item "05" is read as 5. A single box without a
    // number empties the whole result.
    auto diasDoMes = [](QComboBox* d1, QComboBox* d2, QComboBox* m) -> std::optional<DiasDoMes> {
        const auto a = inteiroDigitado(d1->currentText()), b = inteiroDigitado(d2->currentText()), c = inteiroDigitado(m->currentText());
        if (!a || !b || !c)
            return std::nullopt;
        return DiasDoMes{*a, *b, *c};
    };
    if (chkCodCli->isChecked()) {
        const auto c1 = inteiroDigitado(edtCodCli1->text()), c2 = inteiroDigitado(edtCodCli2->text());
        if (!c1 || !c2)
            return recusa(msgFiltro(chkCodCli->text(), "informe os dois códigos em números inteiros."));
        f.codigos = std::pair{*c1, *c2};
    }
    f.nome = prefixo(chkNome, edtNome);
    f.fantasia = prefixo(chkFantasia, edtFantasia);
    f.cidade = prefixo(chkCidade, edtCidade);
    // The assignment inside the test stores the range and checks it in one step. The right side of
    // && runs only when the box is ticked, and an empty result leads to the refusal. Several
    // filters below use the same form.
    if (chkDataCad->isChecked() && !(f.cadastro = datas(edtData1, edtData2)))
        return recusa(msgFiltro(chkDataCad->text(), "informe datas válidas no formato dd/mm/aaaa."));
    if (chkCategoria->isChecked() && !(f.categoria = escolhido(edtCategoria)))
        return recusa(msgFiltro(chkCategoria->text(), "escolha o grupo."));
    if (chkVend->isChecked() && !(f.vendedor = escolhido(edtVend)))
        return recusa(msgFiltro(chkVend->text(), "escolha o vendedor."));
    // The rows follow the numbers in their captions: row 0, "1 Liberado", gives 1 and row 4, "5
    // Sem restrição", gives 5, so reordering the list would change the filter. A ticked box with
    // no row selected adds no filter and raises no refusal.
    if (chkCredito->isChecked() && edtCredito->currentRow() >= 0)
        f.credito = edtCredito->currentRow() + 1;
    if (chkTipo->isChecked())
        f.tipo = edtTipo->currentRow() == 0 ? QLatin1Char('F') : QLatin1Char('J');
    if (chkLimite1->isChecked()) {
        const auto v = valorDigitado(edtLimite->text());
        if (!v)
            return recusa(msgFiltro(chkLimite1->text().trimmed(), "informe um valor válido (1.234,56)."));
        f.limite = *v;
    }
    if (chkUltima->isChecked() && !(f.ultimaCompra = datas(edtDataU1, edtDataU2)))
        return recusa(msgFiltro(chkUltima->text(), "informe datas válidas no formato dd/mm/aaaa."));
    if (chkProAtivos->isChecked())
        f.ativos = rbAtivos->isChecked();
    // Birthdays and weddings share these day boxes. The days go into o.dias in both cases, for the
    // birthday report, but into the customer query's filter only when birthdays are ticked. With
    // both boxes ticked, a refusal names the birthday one.
    if (chkAniver->isChecked() || chkCasam->isChecked()) {
        if (!(o.dias = diasDoMes(edtDia1, edtDia2, edtMes)))
            return recusa(msgFiltro((chkAniver->isChecked() ? chkAniver : chkCasam)->text().trimmed(), "escolha os dois dias e o mês."));
        if (chkAniver->isChecked())
            f.aniversario = o.dias;
    }
    if (chkDataCad2->isChecked() && !(f.diasCadastro = diasDoMes(edtDia1Cd, edtDia2Cd, edtMesCd)))
        return recusa(msgFiltro(chkDataCad2->text(), "escolha os dois dias e o mês."));
    if (chkUf->isChecked())
        f.uf = edtUf->text().trimmed();
    // Checked for the label model alone, so a bad quantity left in the field does not block the
    // other models.
    if (rdEtiquetasGraf->isChecked()) {
        const auto q = inteiroDigitado(edtQtd->text());
        if (!q)
            return recusa(msgFiltro(u("Qtd etiquetas p/ cliente"), "informe a quantidade em número inteiro."));
        o.quantidade = *q;
    }
    return o;
}

// Runs the chosen model, or the export when planilha is true. The export keeps the filters and the
// name or code order, but drops the grouping and the last-purchase reading, since its rows do not
// depend on the model.
void TmrgClientesBD::executa(bool planilha)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    // Taken once the options have passed and before the first read, so that the customers, the
    // categories and the letter text below come from the refreshed snapshot.
    novoRetrato(m_receber);
    vk::db::Database& db = m_receber.dtbReceberMrg;
    vk::db::Transaction* tr = &m_receber.ibtReceberMrg;
    // The month order counts as code order in this query; the birthday report passes its own order
    // to linhasAniversario further down.
    const OrdemClientes ordem = rdNome->isChecked() ? OrdemClientes::Nome : OrdemClientes::Codigo;
    const GrupoClientes grupo = planilha ? GrupoClientes::Nenhum
                                : rdCategoria->isChecked() ? GrupoClientes::Categoria
                                : rdCidade->isChecked()    ? GrupoClientes::Cidade
                                                           : GrupoClientes::Nenhum;
    const bool ultimaCompra = !planilha && rdUltimaCompra->isChecked();
    const std::vector<Cliente> clientes = leClientes(db, tr, consultaClientes(o->filtro, ordem, grupo, ultimaCompra));
    // Labels, and letters just below, leave before the shared Molde is made, because each of those
    // methods makes its own.
    if (!planilha && rdEtiquetasGraf->isChecked())
        return etiquetas(clientes, o->quantidade);
    if (!planilha && rdCarta->isChecked())
        return carta(clientes);
    // The excel member is handed over for an export only; a printed run passes a null pointer in
    // its place.
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    if (planilha)
        return planilhaClientes(m, clientes);
    // The summary is the last else of this chain, so it is printed for its own button and also
    // when no model is ticked.
    if (rdFicha->isChecked())
        imprimeFichasClientes(m, clientes);
    else if (rdRelatorio->isChecked())
        imprimeListaClientes(m, ListaClientes::Relatorio, clientes);
    else if (rdCategoria->isChecked())
        imprimeListaClientes(m, ListaClientes::Categoria, clientes, leCategorias(db, tr));
    else if (rdCidade->isChecked())
        imprimeListaClientes(m, ListaClientes::Cidade, clientes);
    else if (rdAniver->isChecked())
        imprimeAniversarios(m, linhasAniversario(clientes, o->dias, chkAniver->isChecked(), chkCasam->isChecked(),
                                                 rdMes->isChecked()   ? OrdemAniversario::MesDiaNome
                                                 : rdNome->isChecked() ? OrdemAniversario::Nome
                                                                       : OrdemAniversario::Codigo));
    else if (rdFormatado->isChecked()) {
        // The field list is read once and reused for each row. The callback receives a row index
        // and holds clientes and campos by reference, so both have to live until imprimeFormatado
        // returns.
        const auto campos = camposFormato(m_aplicativo, kFormatoClientes);
        imprimeFormatado(m, u("Relatório de clientes"), larguraFormato(m_aplicativo, kFormatoClientes), campos, int(clientes.size()),
                         [&](int i) {
                             const Cliente& c = clientes[size_t(i)];
                             return linhaFormato(campos, [&c](const QString& n, int w, const QString& ate) { return valorCliente(c, n, w, ate); });
                         },
                         true);
    } else if (rdUltimaCompra->isChecked()) {
        // This model also needs movements from the application database, so a second snapshot is
        // taken for it alone. ultimosMovimentos gets the same date range as the customer query,
        // which is empty when that filter is off.
        novoRetrato(m_aplicativo);
        imprimeUltimaCompra(m, clientes, ultimosMovimentos(m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg, o->filtro.ultimaCompra));
    } else
        imprimeResumoClientes(m, clientes);
}

// Prints the birthday letter for the customers already read: the text comes from CONFIG, is broken
// into lines and is signed with the company's name.
void TmrgClientesBD::carta(const std::vector<Cliente>& clientes)
{
    // Declared outside the block so that the text outlives the query, which is gone before
    // printing starts. With no CONFIG row it stays empty.
    QString texto;
    {
        vk::db::Query q(m_receber.dtbReceberMrg, QStringLiteral("select first 1 CARTAANIVERSARIO from CONFIG"), {}, &m_receber.ibtReceberMrg);
        q.Open();
        if (!q.Eof())
            texto = q.Fields(0).AsString();
    }
    // Serves here for the progress steps made by the callback. The line breaks are worked out with
    // this window's font metrics, so a change of window font can move them.
    Molde passos(m_rdp, nullptr, porcento);
    preparaMolde(passos);
    imprimeCartas(m_rdp, clientes, quebraCarta(texto, fontMetrics(), 600), nomeEmpresa(m_ctx.gerencia), [&passos] { passos.passo(); });
}

// Composes the whole queue in memory and hands it over in one call, so nothing is written while
// labels are still being built. Copies stay together: customers A and B with a quantity of 2 give
// A, A, B, B. A quantity of zero or less adds no label.
void TmrgClientesBD::etiquetas(const std::vector<Cliente>& clientes, int quantidade)
{
    const auto campos = camposFormato(m_aplicativo, kEtiquetaClientes);
    std::vector<Etiqueta> fila;
    Molde passos(m_rdp, nullptr, porcento);
    preparaMolde(passos);
    for (const Cliente& c : clientes) {
        passos.passo();
        // Holds the customer by reference, so it is good for this turn of the loop and must not be
        // kept beyond it.
        const ValorCampo valor = [&c](const QString& n, int w, const QString& ate) { return valorCliente(c, n, w, ate); };
        Etiqueta e;
        for (int l = 1; l <= 5; ++l)
            e[size_t(l - 1)] = linhaEtiqueta(campos, l, valor);
        for (int i = 0; i < quantidade; ++i)
            fila.push_back(e);
    }
    // An empty mostraFolha leads to the preview window. Text coming back is a refusal to show to
    // the user; an empty string calls for no message.
    const QString recusa = emiteEtiquetas(m_ctx, m_aplicativo, fila, mostraFolha, this);
    if (!recusa.isEmpty())
        avisa(recusa);
}
