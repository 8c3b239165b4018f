// Quick search and sort orders: the order list of a window, the incremental search edit, the
// change of order (the query's ORDER BY line replaced) and the last order remembered per
// window, user and computer.
#include "core/ger_uteis.h"

#include "core/rules/FiltroCondicao.h"
#include "base/frmfuncvkq.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>

namespace {

const QString kTabelaOrdem = QStringLiteral("MENU_GRID_RAPIDO_ORDEM");
// Reserved nome_ordem of the row that remembers the last order. In that row script_sql holds the
// name of an order, not an ORDER BY text.
const QString kUltima = QStringLiteral("last select");

// Turns a missing data module into a DbError, so the callers here can use the reference without a
// null test.
TdtmAplicativo& modulo(const Contexto& ctx)
{
    TdtmAplicativo* a = ctx.atual(&Contexto::aplicativo);
    if (!a)
        throw vk::db::DbError(QStringLiteral("O módulo de dados principal não está aberto."));
    return *a;
}

// One order as the window offers it: the name shown in the combo, the field searched, the ORDER BY
// text (or index field list) and whether it is the window's default.
struct Ordem {
    QString nome, campo, script;
    bool padrao = false;
};

// Reads the orders sorted by name. script_1 packs two values around a '^': "NOME^T" gives the
// field NOME and marks the order as default, while "NOME^F" gives the same field without the mark.
// The key is compared as given, so callers pass it in lower case.
std::vector<Ordem> ordensDaJanela(const Contexto& ctx, const QString& chave)
{
    TdtmAplicativo& dm = modulo(ctx);
    vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
    q.setSql(QStringLiteral("Select * from MENU_GRID_RAPIDO_ORDEM\nwhere nome_form = :k\nOrder by nome_ordem"));
    q.setParam(QStringLiteral("k"), chave);
    q.Open();
    std::vector<Ordem> ordens;
    while (!q.Eof()) {
        const QString s1 = q.FieldByName(QStringLiteral("script_1")).AsString();
        // The name is trimmed because it is later compared with the remembered name, which
        // ultimaOrdem trims too.
        ordens.push_back({q.FieldByName(QStringLiteral("nome_ordem")).AsString().trimmed(),
                          TextoAntesDe(s1, QLatin1Char('^')).trimmed(), q.FieldByName(QStringLiteral("script_sql")).AsString(),
                          TextoDepoisDe(s1, QLatin1Char('^')).trimmed().toUpper() == QLatin1String("T")});
        q.Next();
    }
    return ordens;
}

// Gives the name of the order last used under this key, or an empty text when none was stored. It
// expects the key built by chaveUltimaOrdem, not the plain window key.
QString ultimaOrdem(const Contexto& ctx, const QString& chaveUltima)
{
    TdtmAplicativo& dm = modulo(ctx);
    vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
    q.setSql(QStringLiteral("Select script_sql from  MENU_GRID_RAPIDO_ORDEM\nwhere nome_form = :k\n and  nome_ordem = :u"));
    q.setParam(QStringLiteral("k"), chaveUltima);
    q.setParam(QStringLiteral("u"), kUltima);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("script_sql")).AsString().trimmed();
}

void escolheNoCombo(QComboBox* combo, const QString& nome)
{
    if (!combo)
        return;
    // A name the combo does not list leaves the current choice as it was.
    const int i = combo->findText(nome);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

// Key of the remembered order: window "Vendas" on terminal "ana_1234" gives "vendas_ana_1234", cut
// to 50 characters. Reading and writing both build the key here, so a cut key still matches
// itself. chaveTerminal is filled by FormCreate, which has to run first.
QString Tger_uteis::chaveUltimaOrdem(const QString& chave) const
{
    return (chave.toLower() + QLatin1Char('_') + chaveTerminal).left(50);
}

// Fills the combo with the window's orders, places label, combo and search edit on the panel, then
// picks the starting order: the first one, replaced by the default, replaced in turn by the last
// one used here. It does not touch the query; PesquisaOrdem does that.
void Tger_uteis::ConfiguraPesquisaRapida(QWidget* janela, const QString& chaveInformada, QFrame* painel, int slot,
                                         QComboBox* combo, vk::ui::DBSearchEdit* busca)
{
    Q_UNUSED(janela);
    if (!painel || !combo || !busca)
        return;
    // While this is false PesquisaOrdem does not store the order, so a change of the combo during
    // the setup cannot overwrite the remembered one before it is read below.
    m_pesquisaPronta = false;
    const QString chave = chaveInformada.toLower();
    const QString chaveUltima = chaveUltimaOrdem(chave);
    const int h = painel->height();
    // Each slot starts one panel height plus 10 pixels after the previous one: with a height of
    // 40, slot 1 starts at 10 and slot 2 at 60.
    const int x = slot * 10 + slot * h - h;

    auto* rotulo = painel->findChild<QLabel*>(QStringLiteral("lblLocalizar"));
    // The label is looked up by object name so that a second setup of the same panel reuses it
    // instead of stacking another one.
    if (!rotulo) {
        rotulo = new QLabel(QStringLiteral("Localizar por:"), painel);
        rotulo->setObjectName(QStringLiteral("lblLocalizar"));
    }
    ConfiguraFonte_TLabel({rotulo}, 0, QStringLiteral("config"));
    // The label must have its final width here, because the positions of the combo and the search
    // edit are computed from it.
    rotulo->adjustSize();
    rotulo->show();

    const std::vector<Ordem> ordens = ordensDaJanela(m_ctx, chave);
    combo->clear();
    for (const Ordem& o : ordens)
        combo->addItem(o.nome, o.campo);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);

    ConfiguraFonte_TRxDBLookupCombo({combo}, 0);
    ConfiguraFonte_TDBSearchEdit({busca});
    // Sizes are set before the moves, since the search edit's position depends on the combo's
    // width. With x = 10 and a label 80 wide, the combo goes to 100 and the search edit to 10 + 80
    // + 180 + 20 = 290.
    combo->resize(180, combo->sizeHint().height());
    busca->resize(200, busca->sizeHint().height());
    combo->move(x + rotulo->width() + 10, 5);
    busca->move(x + rotulo->width() + combo->width() + 20, 5);
    rotulo->move(x, 9);
    combo->setMaxVisibleItems(5);
    combo->setToolTip(QStringLiteral("Localizar os dados por..."));
    busca->setToolTip(QString::fromUtf8("Informe a pesquisa rápida"));
    combo->setCursor(Qt::PointingHandCursor);
    busca->setCursor(Qt::PointingHandCursor);

    // Only the first order marked as default counts.
    for (const Ordem& o : ordens)
        if (o.padrao) {
            busca->setDataField(o.campo);
            escolheNoCombo(combo, o.nome);
            break;
        }
    // Runs after the default so that the remembered order wins. A remembered name that is no
    // longer among the window's orders changes nothing.
    const QString ultima = ultimaOrdem(m_ctx, chaveUltima);
    if (!ultima.isEmpty())
        for (const Ordem& o : ordens)
            if (o.nome == ultima) {
                busca->setDataField(o.campo);
                escolheNoCombo(combo, o.nome);
                break;
            }
    // Set last: from here on, changes of order are the user's and get remembered.
    m_pesquisaPronta = true;
}

// The order's search field and its ORDER BY line (or index field list); an order that has no
// row gives empty texts.
QString Tger_uteis::ordemDaJanela(const QString& chave, const QString& ordem, QString& campoBusca)
{
    TdtmAplicativo& dm = modulo(m_ctx);
    vk::db::Query qryLoadOrdem(dm.dtbAplicativo, &dm.ibtAplicativo);
    qryLoadOrdem.setSql(QStringLiteral("Select * from \nMENU_GRID_RAPIDO_ORDEM \nwhere nome_form = :k\n and  nome_ordem = :o"));
    qryLoadOrdem.setParam(QStringLiteral("k"), chave);
    qryLoadOrdem.setParam(QStringLiteral("o"), ordem);
    qryLoadOrdem.Open();
    if (qryLoadOrdem.IsEmpty()) {
        campoBusca.clear();
        return QString();
    }
    campoBusca = TextoAntesDe(qryLoadOrdem.FieldByName(QStringLiteral("script_1")).AsString(), QLatin1Char('^')).trimmed();
    return qryLoadOrdem.FieldByName(QStringLiteral("script_sql")).AsString();
}

// Applies an order to a query: remembers its name when the setup is finished, looks up its clause
// and field, swaps the ORDER BY line and reopens the query. The field comes back in campoBusca,
// and both query and busca may be null.
void Tger_uteis::PesquisaOrdem(const QString& chaveInformada, const QString& ordem, vk::db::Query* query,
                               vk::ui::DBSearchEdit* busca, QString& campoBusca)
{
    const QString chave = chaveInformada.toLower();
    const QString chaveUltima = chaveUltimaOrdem(chave);
    TdtmAplicativo& dm = modulo(m_ctx);

    if (m_pesquisaPronta) {
        const QVariantMap params{{QStringLiteral("k"), chaveUltima}, {QStringLiteral("u"), kUltima}};
        vk::db::Query q(dm.dtbAplicativo, &dm.ibtAplicativo);
        Operacao op({.aplicativo = &dm});
        op.aplicativo();
        // The look-up decides between insert and update, so each window and terminal keeps a
        // single row that is rewritten at every change.
        if (!dm.SelectFileQry(q, kTabelaOrdem, QStringLiteral("nome_form = :k and nome_ordem = :u"),
                              QStringLiteral("nome_ordem"), params))
            INSERTFILE_UTEIS(kTabelaOrdem, {QStringLiteral("nome_form"), chaveUltima, QStringLiteral("nome_ordem"), kUltima,
                                            QStringLiteral("script_sql"), ordem});
        else
            UPDATEFILE_Matriz_Uteis(kTabelaOrdem, QStringLiteral("nome_form = :k and  nome_ordem = :u"),
                                    {QStringLiteral("script_sql"), ordem}, params);
        gravou(op);
    }

    // Only an order clause the program could have written replaces the query's own.
    QString script = ordemDaJanela(chave, ordem, campoBusca);
    // A refused clause is emptied, not reported: the ORDER BY line becomes blank and the query
    // opens without that ordering, while the search field still changes.
    if (!vk::core::fragmentoSqlSeguro(script))
        script.clear();
    // The edit stays disabled while its field and the rows under it change, and is enabled again
    // at the end.
    if (busca) {
        busca->setEnabled(false);
        busca->setDataField(campoBusca);
    }
    if (query) {
        query->Close();
        // The ORDER BY line by its role, never a filter line whose value says "order by".
        vk::core::LinhasDaJanela janela = vk::core::linhasDaJanela(*query);
        // A query in which no ORDER BY line is recognised keeps its SQL and is only reopened.
        if (janela.ordemAtual >= 0 && janela.ordemAtual < query->lines().size()) {
            QStringList linhas = query->lines();
            linhas[janela.ordemAtual] = script;
            // The window's own record of its lines has to carry the new clause too, or it would no
            // longer agree with the SQL.
            if (janela.ondeOrdem >= 0)
                janela.proprias[janela.ondeOrdem] = script;
            vk::core::trocaLinhasSql(*query, linhas);
            // Registered after the SQL was replaced, so the next change of order finds the line at
            // the same place.
            vk::core::registraLinhas(*query, janela.proprias, janela.ordemAtual);
        }
        query->Open();
        if (busca && busca->grid())
            busca->grid()->refresh();
    }
    if (busca)
        busca->setEnabled(true);
}

// The same change of order for an in-memory table: script_sql is used here as a list of index
// fields, not as SQL. Unlike PesquisaOrdem, it does not remember the order.
void Tger_uteis::PesquisaOrdem_DataSet(const QString& chave, const QString& ordem, vk::db::MemTable* dataSet,
                                       vk::ui::DBSearchEdit* busca, QString& campoBusca)
{
    const QString script = ordemDaJanela(chave.toLower(), ordem, campoBusca);
    if (busca) {
        busca->setEnabled(false);
        busca->setDataField(campoBusca);
    }
    // An order without a row gives an empty list, which leaves the data set without index fields.
    if (dataSet)
        dataSet->setIndexFieldNames(script.trimmed());
    if (busca)
        busca->setEnabled(true);
}

// Table counterpart of PesquisaOrdem_DataSet, with the same rules: script_sql is a field list and
// the order is not remembered.
void Tger_uteis::PesquisaOrdem_ibTable(const QString& chave, const QString& ordem, vk::db::Table* tabela,
                                       vk::ui::DBSearchEdit* busca, QString& campoBusca)
{
    const QString script = ordemDaJanela(chave.toLower(), ordem, campoBusca);
    if (busca) {
        busca->setEnabled(false);
        busca->setDataField(campoBusca);
    }
    if (tabela)
        tabela->setIndexFieldNames(script.trimmed());
    if (busca)
        busca->setEnabled(true);
}

// Switches to the first order, by name, whose script matches the fragment, then searches for the
// text. Without a match it applies the order that was already chosen and leaves the text of the
// edit alone. Both paths go through PesquisaOrdem, so the query is reopened and the order may be
// remembered.
void Tger_uteis::Posicionar_PesquisaRapida(const QString& chave, const QString& fragmento, const QString& texto,
                                           QComboBox* combo, vk::ui::DBSearchEdit* busca, vk::db::Query* query)
{
    if (!combo || !busca)
        return;
    const std::vector<Ordem> ordens = ordensDaJanela(m_ctx, chave.toLower());
    const QString ordemAnterior = combo->currentText();
    const QString campoAnterior = busca->dataField();
    // Receives the field from PesquisaOrdem, which also sets it on the edit; the value is not
    // needed here.
    QString campo;
    for (const Ordem& o : ordens) {
        if (!ContemTexto(fragmento, o.script))
            continue;
        busca->setDataField(o.campo);
        escolheNoCombo(combo, o.nome);
        PesquisaOrdem(chave, combo->currentText(), query, busca, campo);
        combo->setFocus();
        // The focus passes over the combo and ends on the search edit, ready for typing.
        busca->setFocus();
        busca->clear();
        // The text goes in only after the query was reopened in the new order, so the search runs
        // over the new rows.
        busca->setText(texto);
        return;
    }
    busca->setDataField(campoAnterior);
    escolheNoCombo(combo, ordemAnterior);
    PesquisaOrdem(chave, combo->currentText(), query, busca, campo);
    combo->setFocus();
    busca->setFocus();
}
