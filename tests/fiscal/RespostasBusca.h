#pragma once
// The city search and the file chooser answered by the scripted dialogs as a user answers them.
#include <core/frmBuscaCidades.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <tests/support/ScriptedDialogs.h>

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>

namespace vk::test {

// The city search answered as a user answers it: the state's row clicked, the start of the
// city's name typed into the search, OK.
inline void respondeCidade(ScriptedDialogs& dialogs, const QString& uf, const QString& inicio)
{
    dialogs.inspect([uf, inicio](QDialog& d) {
               auto* busca = dynamic_cast<TfrmBuscaCidades*>(&d);
               ASSERT_NE(busca, nullptr) << "not the city search: " << d.objectName().toStdString();
               vk::ui::DataGrid* estados = busca->gridEst;
               const auto& m = estados->dataSetModel();
               for (int r = 0; r < m.rowCount(); ++r)
                   if (m.value(r, QStringLiteral("UF")).toString() == uf) {
                       const QModelIndex i = estados->model()->index(r, 0);
                       estados->scrollTo(i);
                       QTest::mouseClick(estados->viewport(), Qt::LeftButton, {}, estados->visualRect(i).center());
                   }
               QTest::keyClicks(busca->edtpescidade, inicio);
           })
        .click(QStringLiteral("btnOk"));
}

// The file chooser answered with a file.
inline void respondeArquivo(ScriptedDialogs& dialogs, const QString& arquivo)
{
    dialogs.expect(QStringLiteral("Localizar arquivo XML")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
}

} // namespace vk::test
