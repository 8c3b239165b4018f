#include "frmReceituarioUpload_v2.h"

#include "ListasReceita.h"
#include "agro/rules/CamposLidos.h"
#include "MrgInventarioAgrcotoxicos.h"

#include <core/negocio/TabelasIbge.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QFileInfo>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSemPasta = QString::fromUtf8("Endereco de gravação dos arquivos de upload não foi configurado");

QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

void poe(QTableWidget* g, int linha, const QStringList& valores)
{
    for (int c = 0; c < valores.size() && c < g->columnCount(); ++c) g->setItem(linha, c, new QTableWidgetItem(valores[c]));
}

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

QStringList lerTemporario(bool* existe)
{
    QFile f(TMrgInventarioAgrcotoxicos::arquivoTemporario());
    *existe = f.open(QIODevice::ReadOnly);
    if (!*existe) return {};
    QStringDecoder cp1252("windows-1252");
    const QString texto = cp1252(f.readAll());
    QStringList linhas = texto.split(QStringLiteral("\r\n"));
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

} // namespace

TfrmReceituarioUpload_v2::TfrmReceituarioUpload_v2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceituarioUpload"));
    setWindowTitle(QString::fromUtf8("Upload de Receituário agronômico / Livro agrotóxicos"));
    resize(1100, 660);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnVoltar = botao(this, "btnVoltar", QStringLiteral("Voltar"), QStringLiteral("Fechar a Janela"));
    barra->addWidget(btnVoltar);
    barra->addStretch();
    v->addLayout(barra);
    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    v->addWidget(page, 1);

    auto* tabRec = new QWidget(page);
    auto* vr = new QVBoxLayout(tabRec);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QString::fromUtf8("Período de envio"), tabRec));
    dtInicio = new QDateEdit(tabRec);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(tabRec);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtInicio, dtFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        filtros->addWidget(d);
    }
    filtros->addWidget(new QLabel(QString::fromUtf8("Responsavel Técnico"), tabRec));
    cmbTecnico = new QComboBox(tabRec);
    cmbTecnico->setObjectName(QStringLiteral("cmbTecnico"));
    cmbTecnico->setMinimumWidth(260);
    filtros->addWidget(cmbTecnico);
    btnSelect = botao(tabRec, "btnSelect", QStringLiteral("Selecionar"), QString::fromUtf8("Selecionar receitas do período"));
    btnExport = botao(tabRec, "btnExport", QStringLiteral("Exportar"), QStringLiteral("Exporta arquivos de receita"));
    Button1 = new QPushButton(QStringLiteral("mais uma semana"), tabRec);
    Button1->setObjectName(QStringLiteral("Button1"));
    filtros->addWidget(btnSelect);
    filtros->addWidget(btnExport);
    filtros->addWidget(Button1);
    filtros->addStretch();
    vr->addLayout(filtros);
    lblUltimo = new QLabel(QStringLiteral("Ultimo Periodo:"), tabRec);
    lblUltimo->setObjectName(QStringLiteral("lblUltimo"));
    vr->addWidget(lblUltimo);
    gridReceitas = grade(tabRec, "gridReceitas",
                         {QStringLiteral("Receita"), QStringLiteral("Nota fiscal"), QStringLiteral("Data"), QString::fromUtf8("Nº ART"),
                          QStringLiteral("Cliente"), QString::fromUtf8("Técnico agrícola"), QString::fromUtf8("Já enviada")});
    memoErro = new QPlainTextEdit(tabRec);
    memoErro->setObjectName(QStringLiteral("memoErro"));
    memoErro->setReadOnly(true);
    memoErro->hide();
    memoErro->viewport()->installEventFilter(this);
    vr->addWidget(gridReceitas, 1);
    vr->addWidget(memoErro, 1);
    gridItens = grade(tabRec, "gridItens",
                      {QStringLiteral("Quantidade aplicada"), QStringLiteral("Cultura"), QStringLiteral("Area"), QStringLiteral("Codigo MAPA"),
                       QStringLiteral("Produto")});
    gridItens->setFixedHeight(200);
    vr->addWidget(gridItens);
    page->addTab(tabRec, QString::fromUtf8("Upload de receituários"));

    auto* tabLivro = new QWidget(page);
    auto* vl = new QVBoxLayout(tabLivro);
    auto* topo = new QHBoxLayout;
    lblPeriodo = new QLabel(QStringLiteral("Periodo:"), tabLivro);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    btnExportLivro = botao(tabLivro, "btnExportLivro", QStringLiteral("Exportar"), QStringLiteral("Exporta livro do estoque"));
    topo->addWidget(lblPeriodo, 1);
    topo->addWidget(btnExportLivro);
    vl->addLayout(topo);
    gridLivro = grade(tabLivro, "gridLivro",
                      {QStringLiteral("Linha"), QStringLiteral("Seapi"), QStringLiteral("Mapa"), QStringLiteral("Volume"), QStringLiteral("Unidade"),
                       QStringLiteral("Nome"), QStringLiteral("Nota"), QStringLiteral("Serie"), QStringLiteral("Data"), QStringLiteral("Cpf_Cnpj"),
                       QStringLiteral("Endereco"), QStringLiteral("Localidade"), QStringLiteral("Tipo"), QStringLiteral("Receita"),
                       QStringLiteral("Quantidade")});
    vl->addWidget(gridLivro, 1);
    page->addTab(tabLivro, QStringLiteral("Upload de livro de estoque"));

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnSelect, &QToolButton::clicked, this, &TfrmReceituarioUpload_v2::btnSelectClick);
    connect(btnExport, &QToolButton::clicked, this, &TfrmReceituarioUpload_v2::btnExportClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmReceituarioUpload_v2::Button1Click);
    connect(btnExportLivro, &QToolButton::clicked, this, &TfrmReceituarioUpload_v2::btnExportLivroClick);
    connect(page, &QTabWidget::currentChanged, this, &TfrmReceituarioUpload_v2::pageChange);
    connect(gridReceitas, &QTableWidget::currentCellChanged, this, [this] { mostraItens(); });
}

void TfrmReceituarioUpload_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmReceituarioUpload_v2::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !memoErro->hasFocus()) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmReceituarioUpload_v2::eventFilter(QObject* o, QEvent* e)
{
    if (o == memoErro->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        memoErro->hide();
        gridReceitas->show();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

QString TfrmReceituarioUpload_v2::pasta() const
{
    return m_ctx.configuracao().Busca_Valor_ReferenciaMemo(QStringLiteral("edtPathSiga_rec")).trimmed();
}

void TfrmReceituarioUpload_v2::FormActivate()
{
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    page->setCurrentIndex(0);
    ConfigGeralStore& s = m_ctx.configuracao();
    const QString env1 = s.Busca_Valor_Referencia(QStringLiteral("rec_data_env1"));
    const QString env2 = s.Busca_Valor_Referencia(QStringLiteral("rec_data_env2"));
    const QDate fimEnviado = QDate::fromString(env2, QStringLiteral("dd/MM/yyyy"));
    if (env1.trimmed().isEmpty() || !fimEnviado.isValid()) {
        dtInicio->setDate(QDate::currentDate().addDays(-7));
        dtFim->setDate(QDate::currentDate());
    } else {
        lblUltimo->setText(QString::fromUtf8("Último perído enviado: ") + env1 + QStringLiteral(" a ") + env2);
        dtInicio->setDate(fimEnviado.addDays(1));
        dtFim->setDate(fimEnviado.addDays(7));
    }
    cmbTecnico->clear();
    for (const QVariantMap& t : m_ctx.modAplicativo().linhas(QStringLiteral("TECNICOAGRICOLA"), QStringLiteral("COD_TEC > 0"), {},
                                                             QStringLiteral("NOM_TEC"), QStringLiteral("COD_TEC, NOM_TEC, CPF_TEC")))
        cmbTecnico->addItem(t.value(QStringLiteral("NOM_TEC")).toString(),
                            QVariantList{t.value(QStringLiteral("COD_TEC")), t.value(QStringLiteral("CPF_TEC"))});
    btnSelectClick();
}

void TfrmReceituarioUpload_v2::btnSelectClick()
{
    memoErro->hide();
    gridReceitas->show();
    const QVariantList tec = cmbTecnico->currentData().toList();
    m_receitas = vk::agro::receitasDoPeriodo(m_ctx.modAplicativo(), tec.value(0).toInt(), dtInicio->date(), dtFim->date());
    gridReceitas->setRowCount(int(m_receitas.size()));
    for (int i = 0; i < m_receitas.size(); ++i) {
        const auto& r = m_receitas[i];
        poe(gridReceitas, i,
            {QString::number(r.nroRec), QString::number(r.nroNota), vk::agro::dataBr(r.dataOpe), QString::number(r.nroArt), r.nomCli,
             cmbTecnico->currentText(), r.enviada ? QStringLiteral("Enviada") : QString::fromUtf8("Não enviada")});
    }
    if (!m_receitas.isEmpty()) gridReceitas->setCurrentCell(0, 0);
    mostraItens();
}

void TfrmReceituarioUpload_v2::mostraItens()
{
    const int i = gridReceitas->currentRow();
    gridItens->setRowCount(0);
    if (i < 0 || i >= m_receitas.size()) return;
    const auto itens = m_ctx.modAplicativo().linhas(QStringLiteral("ITENSRECEITA"), QStringLiteral("NRO_REC = :n"),
                                                    {{QStringLiteral("n"), m_receitas[i].nroRec}}, {},
                                                    QStringLiteral("QTD_REC, CULTURA, AREA_TRATAR, COD_PRO_MAPA, NOM_MER"));
    gridItens->setRowCount(int(itens.size()));
    for (int k = 0; k < itens.size(); ++k) {
        const QVariantMap& l = itens[k];
        poe(gridItens, k,
            {vk::decimalOf(l.value(QStringLiteral("QTD_REC"))).value_or(vk::Decimal()).toShortString(), l.value(QStringLiteral("CULTURA")).toString(),
             vk::decimalOf(l.value(QStringLiteral("AREA_TRATAR"))).value_or(vk::Decimal()).toShortString(),
             l.value(QStringLiteral("COD_PRO_MAPA")).toString(), l.value(QStringLiteral("NOM_MER")).toString()});
    }
}

void TfrmReceituarioUpload_v2::btnExportClick()
{
    memoErro->hide();
    gridReceitas->show();
    if (pasta().isEmpty()) {
        vk::ui::ShowMessage(kSemPasta, QStringLiteral("Aviso"));
        return;
    }
    if (!vk::ui::AskYesNo(QString::fromUtf8("Confirma exportação do arquivo de receitas para SIG@ ?"), QStringLiteral("Pergunta"))) return;
    QSet<int> unidades;
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso())
        for (const int c : vk::agro::nomesDaLista(*f, QStringLiteral("REC_UNIDADE_A")).keys()) unidades.insert(c);
    const QVariantList tec = cmbTecnico->currentData().toList();
    const vk::agro::BuscaIbge ibge = [](const QString& c, const QString& uf, const QString& cep) {
        return tabelasIbge ? tabelasIbge->BuscaCidade_IBGE(c, uf, cep) : QStringLiteral("0");
    };
    vk::agro::ArquivoReceitas a;
    try {
        a = vk::agro::montaArquivoReceitas(m_ctx.modAplicativo(), m_ctx.atual(&Contexto::receber), ibge, vk::agro::cnpjDaEmpresa(m_ctx), tec.value(1).toString(),
                                           dtInicio->date(), dtFim->date(), m_receitas, unidades);
    } catch (const vk::db::DbError& e) {
        vk::ui::ShowMessage(textoParaUsuario(e), QStringLiteral("Aviso"));
        return;
    }
    if (!a.recusa.isEmpty()) {
        vk::ui::ShowMessage(a.recusa, QStringLiteral("Aviso"));
        return;
    }
    const QString nome = vk::agro::nomeArquivoSiga(QStringLiteral("mre_"), tec.value(1).toString(), dtFim->date(), QDateTime::currentDateTime());
    const QString destino = vk::os::localPath(pasta() + QLatin1Char('\\') + nome);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    QString erro;
    if (!vk::agro::gravaArquivoWindows1252(destino, a.linhas, &erro)) {
        vk::ui::ShowMessage(erro, QStringLiteral("Aviso"));
        return;
    }
    m_arquivo = destino;
    if (!a.criticas.isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("Arquivo com criticas"), QStringLiteral("Aviso"));
        memoErro->setPlainText(a.criticas.join(QLatin1Char('\n')));
        gridReceitas->hide();
        memoErro->show();
        return;
    }
    vk::ui::ShowMessage(QStringLiteral("Arquivo gravado em: ") + destino, QStringLiteral("Aviso"));
    if (!vk::ui::AskYesNo(QStringLiteral("Confirma envio de receitas ?"), QStringLiteral("Pergunta"))) return;
    QList<int> numeros;
    for (const auto& r : m_receitas) numeros << r.nroRec;
    const vk::Gravacao g = vk::agro::marcaReceitasEnviadas(m_ctx, numeros, dtInicio->date(), dtFim->date());
    if (!g) {
        vk::ui::ShowMessage(g.motivo(), QStringLiteral("Aviso"));
        return;
    }
    btnSelectClick();
}

void TfrmReceituarioUpload_v2::Button1Click()
{
    dtInicio->setDate(dtInicio->date().addDays(7));
    dtFim->setDate(dtFim->date().addDays(7));
    btnSelectClick();
    if (gridItens->rowCount() > 0) btnExportClick();
}

void TfrmReceituarioUpload_v2::pageChange()
{
    if (page->currentIndex() != 1) return;
    bool existe = false;
    const QStringList linhas = lerTemporario(&existe);
    gridLivro->setRowCount(0);
    if (!existe) return;
    const vk::agro::LivroSiga livro = vk::agro::leLivroTemporario(linhas);
    lblPeriodo->setText(QStringLiteral("Arquivo gerado em: ") + vk::agro::dataBr(livro.gerado) + QStringLiteral(" com periodo de apuracao de: ") +
                        vk::agro::dataBr(livro.inicio) + QStringLiteral(" a ") + vk::agro::dataBr(livro.fim));
    gridLivro->setRowCount(int(linhas.size()) - 1);
    for (int n = 1; n < linhas.size(); ++n) {
        const QStringList c = linhas[n].split(QLatin1Char(';'));
        if (c.first().size() >= 10)
            poe(gridLivro, n - 1,
                {QString::number(n + 1), c.value(1), c.value(2), c.value(3), c.value(4), QStringLiteral("Produto: ") + c.value(9)});
        else
            poe(gridLivro, n - 1,
                {QString::number(n + 1), QString(), QString(), QString(), QString(), c.value(5), c.value(0), c.value(1), c.value(2), c.value(4),
                 c.value(7), c.value(10), c.value(14), c.value(15), c.value(16)});
    }
}

void TfrmReceituarioUpload_v2::btnExportLivroClick()
{
    QStringList rejeicoes;
    if (pasta().isEmpty()) rejeicoes << kSemPasta;
    bool existe = false;
    const QStringList linhas = lerTemporario(&existe);
    if (!existe) rejeicoes << QString::fromUtf8("O arquivo do relatorio do Livro não foi gerado.");
    if (!rejeicoes.isEmpty()) {
        vk::ui::ShowMessage(QString::fromUtf8("Rejeição:\n") + rejeicoes.join(QLatin1Char('\n')), QStringLiteral("Aviso"));
        return;
    }
    const vk::agro::LivroSiga livro = vk::agro::leLivroTemporario(linhas);
    if (!livro.valido) {
        vk::ui::ShowMessage(QString::fromUtf8("Rejeição:\nO arquivo do relatorio do Livro não foi gerado."), QStringLiteral("Aviso"));
        return;
    }
    if (!vk::ui::AskYesNo(QStringLiteral("Arquivo gerado em: ") + vk::agro::dataBr(livro.gerado) + QStringLiteral("\ncom periodo de apuracao de: ") +
                              vk::agro::dataBr(livro.inicio) + QStringLiteral(" a ") + vk::agro::dataBr(livro.fim) +
                              QString::fromUtf8("\n\nConfirma exportação do livro de estoque para SIG@ ?"),
                          QStringLiteral("Pergunta")))
        return;
    const QString nome = vk::agro::nomeArquivoSiga(QStringLiteral("mlv_"), vk::agro::cnpjDaEmpresa(m_ctx), livro.fim, QDateTime::currentDateTime());
    const QString destino = vk::os::localPath(pasta() + QLatin1Char('\\') + nome);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    QString erro;
    if (!vk::agro::gravaArquivoWindows1252(destino, vk::agro::linhasArquivoLivro(livro), &erro)) {
        vk::ui::ShowMessage(erro, QStringLiteral("Aviso"));
        return;
    }
    m_arquivo = destino;
    vk::ui::ShowMessage(QStringLiteral("Arquivo gravado em: ") + destino, QStringLiteral("Mensagem"));
}
