// The printer lists per computer of the general configuration form: the editing panel and
// the look-up the printing features call.
#include "frmConfigGeral.h"

#include <base/frmfuncvkq.h>
#include <data/ImpressorasPorComputador.h>
#include <platform/ui/DataGrid.h>

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using vk::config::ImpressoraPc;

// Builds the editing panel out of three parts that share one in-memory table: a grid that shows
// its rows, a small form that edits the current row, and buttons that add or remove rows. Nothing
// is loaded here. Rows arrive later through Load_Config_Imp_Pcs, and the change listener then
// fills the edits.
void TfrmConfigGeral::montaPainelImpressoras()
{
    // The order of these three fields matters: Load_Config_Imp_Pcs appends its records by
    // position, as name, model and port. Swapping two fields here would put values into the wrong
    // columns there.
    tblImpressorasPc.addField(QStringLiteral("nome_pc"), vk::db::FieldType::String, 40);
    tblImpressorasPc.addField(QStringLiteral("modelo_impressora"), vk::db::FieldType::String, 40);
    tblImpressorasPc.addField(QStringLiteral("porta_impressora"), vk::db::FieldType::String, 30);
    tblImpressorasPc.CreateDataSet();

    m_painelImp = new QFrame(this);
    m_painelImp->setObjectName(QStringLiteral("pnlPrint"));
    auto* v = new QVBoxLayout(m_painelImp);
    auto* barra = new QFrame(m_painelImp);
    barra->setObjectName(QStringLiteral("tolBarImp"));
    auto* hb = new QHBoxLayout(barra);
    // Creates a named button and adds it to the given layout. It returns the button so that the
    // caller can connect it.
    auto botao = [&](QWidget* pai, QBoxLayout* l, const char* nome, const QString& texto) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        l->addWidget(b);
        return b;
    };
    connect(botao(barra, hb, "btnVoltaImp", QStringLiteral("Voltar")), &QToolButton::clicked, this,
            &TfrmConfigGeral::btnVoltaImpClick);
    auto* ok = botao(barra, hb, "btnOkImp", QStringLiteral("Confirmar"));
    ok->setToolTip(QString::fromUtf8("configurações impressoras dos computadores"));
    connect(ok, &QToolButton::clicked, this, &TfrmConfigGeral::btnOkImpClick);
    hb->addStretch();
    v->addWidget(barra);

    auto* grade = new vk::ui::DataGrid(m_painelImp);
    grade->setObjectName(QStringLiteral("grdImpressorasPc"));
    // The grid only displays and selects. Changes go through the edits below it, which write to
    // the table field by field.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setDataSet(&tblImpressorasPc);
    grade->setGridColumns({{QStringLiteral("Terminal"), QStringLiteral("nome_pc"), 200, true, {}},
                           {QStringLiteral("Impressora"), QStringLiteral("modelo_impressora"), 280, true, {}},
                           {QString::fromUtf8("Porta de saída"), QStringLiteral("porta_impressora"), 140, true, {}}});
    v->addWidget(grade, 1);

    auto* edicao = new QWidget(m_painelImp);
    auto* f = new QFormLayout(edicao);
    auto* nome = new QLineEdit(edicao);
    nome->setObjectName(QStringLiteral("edtNomePc"));
    // Same length as the nome_pc field, so a typed name always fits its column.
    nome->setMaxLength(40);
    auto* modelo = new QComboBox(edicao);
    modelo->setObjectName(QStringLiteral("cbModeloImpressoraPc"));
    modelo->addItems(vk::config::modelosImpressoraPc());
    auto* porta = new QComboBox(edicao);
    porta->setObjectName(QStringLiteral("cbPortaImpressoraPc"));
    porta->addItems(vk::config::portasImpressoraPc());
    f->addRow(QStringLiteral("Nome do computador"), nome);
    f->addRow(QStringLiteral("Modelo de impressora"), modelo);
    f->addRow(QString::fromUtf8("Porta de saída"), porta);
    v->addWidget(edicao);

    auto* nav = new QFrame(m_painelImp);
    auto* hn = new QHBoxLayout(nav);
    auto* incluir = botao(nav, hn, "btnIncluirImp", QStringLiteral("Incluir"));
    auto* excluir = botao(nav, hn, "btnExcluirImp", QStringLiteral("Excluir"));
    hn->addStretch();
    v->addWidget(nav);

    // The edits follow the current row and write into it as they change.
    auto mostra = [this, nome, modelo, porta] {
        // With no rows the name is blanked and both combos go to index -1. A stored model or port
        // that its combo does not offer also gives -1 from findText, so the combo looks empty
        // while the row keeps its text.
        const bool tem = !tblImpressorasPc.IsEmpty();
        const QString n = tem ? tblImpressorasPc.FieldByName(QStringLiteral("nome_pc")).AsString() : QString();
        // setText moves the cursor to the end. Typing writes into the table, whose listener can
        // come back here, so unchanged text is left alone to keep the cursor where the user is
        // typing.
        if (nome->text() != n) nome->setText(n);
        modelo->setCurrentIndex(
            tem ? modelo->findText(tblImpressorasPc.FieldByName(QStringLiteral("modelo_impressora")).AsString()) : -1);
        porta->setCurrentIndex(
            tem ? porta->findText(tblImpressorasPc.FieldByName(QStringLiteral("porta_impressora")).AsString()) : -1);
    };
    tblImpressorasPc.addChangeListener([mostra](vk::db::MemTable::Change, int) { mostra(); });
    auto grava = [this](const char* campo, const QString& valor) {
        // Without a row there is nothing to write into, so typing in an empty list is not stored.
        // An equal value is skipped as well, which avoids a needless edit and post.
        if (tblImpressorasPc.IsEmpty()) return;
        if (tblImpressorasPc.FieldByName(QLatin1String(campo)).AsString() == valor) return;
        tblImpressorasPc.Edit();
        tblImpressorasPc.FieldByName(QLatin1String(campo)).setValue(valor);
        tblImpressorasPc.Post();
    };
    // textEdited and activated fire on user actions only. The setText and setCurrentIndex calls of
    // the refresh therefore do not write back into the table; textChanged or currentIndexChanged
    // would.
    connect(nome, &QLineEdit::textEdited, this, [grava](const QString& t) { grava("nome_pc", t); });
    connect(modelo, &QComboBox::activated, this, [grava, modelo] { grava("modelo_impressora", modelo->currentText()); });
    connect(porta, &QComboBox::activated, this, [grava, porta] { grava("porta_impressora", porta->currentText()); });
    connect(incluir, &QToolButton::clicked, this, [this] {
        // The new row is posted at once, still blank, so that the edits have a current row to fill
        // in.
        tblImpressorasPc.Append();
        tblImpressorasPc.Post();
    });
    connect(excluir, &QToolButton::clicked, this, [this] {
        if (!tblImpressorasPc.IsEmpty()) tblImpressorasPc.Delete();
    });
}

// Replaces whatever the table holds with the rows parsed from the text; an empty table is opened
// on first use. Both the panel and the output look-up load through here, so a look-up also
// overwrites the rows being shown.
void TfrmConfigGeral::Load_Config_Imp_Pcs(const QString& texto)
{
    if (tblImpressorasPc.Active()) tblImpressorasPc.EmptyDataSet();
    else tblImpressorasPc.Open();
    for (const ImpressoraPc& i : vk::config::leListaImpressoras(texto))
        tblImpressorasPc.AppendRecord({i.nomePc, i.modelo, i.porta});
    // Appending leaves the cursor on the last row; this puts the editing back at the top of the
    // list.
    tblImpressorasPc.First();
}

// Takes the list number counted from 1, so list 1 is entry 0 of listasImpressoras(). Numbers
// outside the range are ignored and the form stays as it is.
void TfrmConfigGeral::btnConfigImpPcClick(int lista)
{
    if (lista < 1 || lista > int(listasImpressoras().size())) return;
    // Kept while the panel is open, because btnOkImpClick finds the memo to write back to by this
    // name.
    m_listaEmEdicao = listasImpressoras()[size_t(lista - 1)].lista;
    auto* memo = controle<QPlainTextEdit>(m_listaEmEdicao);
    Load_Config_Imp_Pcs(memo ? memo->toPlainText() : QString());
    m_paginas->hide();
    m_barra->hide();
    m_painelImp->show();
}

// Turns the rows back into list text and puts it into the memo the list came from. Only the
// control changes here; the settings store is not written.
void TfrmConfigGeral::btnOkImpClick()
{
    if (auto* memo = controle<QPlainTextEdit>(m_listaEmEdicao)) {
        std::vector<ImpressoraPc> linhas;
        tblImpressorasPc.CheckBrowseMode();
        for (tblImpressorasPc.First(); !tblImpressorasPc.Eof(); tblImpressorasPc.Next())
            linhas.push_back({tblImpressorasPc.FieldByName(QStringLiteral("nome_pc")).AsString(),
                              tblImpressorasPc.FieldByName(QStringLiteral("modelo_impressora")).AsString(),
                              tblImpressorasPc.FieldByName(QStringLiteral("porta_impressora")).AsString()});
        QString texto = vk::config::textoListaImpressoras(linhas);
        // The memo gets plain LF line ends, the same form toPlainText returns.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memo->setPlainText(texto);
    }
    // Must come last, since closing the panel clears the name the memo was found by.
    btnVoltaImpClick();
}

// Closes the panel without touching the memo. Used directly it drops the edits, because the next
// opening reloads the table from the memo.
void TfrmConfigGeral::btnVoltaImpClick()
{
    m_painelImp->hide();
    m_paginas->show();
    m_barra->show();
    m_listaEmEdicao.clear();
}

// isHidden reports the panel's own state. isVisible would also be false whenever the form itself
// is not on screen.
bool TfrmConfigGeral::painelImpressorasVisivel() const { return !m_painelImp->isHidden(); }

// Reads the stored settings, not the controls, so unsaved changes on the form have no effect. The
// list per computer counts only when the output setting is "config do pc" in any letter case; any
// other setting is passed on with an empty list.
QString TfrmConfigGeral::Busca_Saida_Impressao_Documentos(const QString& chaveSaida, const QString& chaveLista)
{
    const QString saida = Busca_Valor_Referencia(chaveSaida);
    const QString lista = saida.compare(QLatin1String("config do pc"), Qt::CaseInsensitive) == 0
                              ? Busca_Valor_ReferenciaMemo(chaveLista)
                              : QString();
    // Runs even for an empty list, so rows from an earlier look-up do not linger in the table.
    Load_Config_Imp_Pcs(lista);
    return vk::config::saidaImpressao(saida, lista, NomeDoComputador());
}

// Built anew from the stored setting on each call, so a saved change applies to the next print.
QByteArray TfrmConfigGeral::compactacao_Especial_NF()
{
    return vk::config::comandoCompactacao(Busca_Valor_Referencia(QStringLiteral("edtCompactaNF")));
}
