#include "UmMes.h"
#include "UmMes_vendas.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace vk::test {

void UmMes::SetUp()
{
    PrimeiroDia::SetUp();
    // The month's pictures and PDFs in um_mes/; a test of one step (run beside the month, in a
    // process of its own) keeps its files in a folder of its own, so no test removes or checks
    // another's file.
    pastaDasFotos = QStringLiteral("um_mes");
    const ::testing::TestInfo* teste = ::testing::UnitTest::GetInstance()->current_test_info();
    if (teste && QLatin1String(teste->name()) != QLatin1String("DoPrimeiroDiaAoFechamentoDoMes"))
        pastaDasFotos += QLatin1Char('/') + QString::fromLatin1(teste->name());
}

int UmMes::codigoDaEmpresa(int i)
{
    return valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE CNPJ = :c"),
                    {{QStringLiteral("c"), vendas::clientes()[i].cnpj}})
        .toInt();
}

int UmMes::coluna(QTableView* grade, const QString& titulo)
{
    if (!grade || !grade->model()) return -1;
    const QAbstractItemModel& m = *grade->model();
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal).toString().trimmed().compare(titulo, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void UmMes::clicaCelula(QTableView* grade, int linha, int coluna, bool duplo)
{
    ASSERT_NE(grade, nullptr);
    ASSERT_NE(grade->model(), nullptr);
    const QModelIndex i = grade->model()->index(linha, coluna);
    ASSERT_TRUE(i.isValid()) << "no cell " << linha << "," << coluna << " in " << grade->objectName().toStdString();
    ASSERT_FALSE(grade->isColumnHidden(coluna)) << "column " << coluna << " is hidden";
    QApplication::setActiveWindow(grade->window());
    grade->setFocus();
    grade->scrollTo(i);
    const QPoint ponto = grade->visualRect(i).center();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, ponto);
    if (duplo) QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, ponto);
}

void UmMes::digitaCelula(QTableView* grade, int linha, int coluna, const QString& texto, int tecla)
{
    clicaCelula(grade, linha, coluna);
    if (::testing::Test::HasFatalFailure()) return;
    QTest::keyClick(grade, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "cell " << linha << "," << coluna << " of " << grade->objectName().toStdString()
                               << " did not open for typing";
    digita(editor, texto, tecla);
    // A table takes a typed value on the event loop's next turn.
    QCoreApplication::processEvents();
}

void UmMes::mesAteTransporte()
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo1_Compras();
    ASSERT_FALSE(HasFatalFailure());
    passo2_PedidoECondicional();
    ASSERT_FALSE(HasFatalFailure());
    // The invoices' instalments are collected by slips of the shop's bank.
    configuraBanco();
    ASSERT_FALSE(HasFatalFailure());
    passo3_NotasFiscais();
    ASSERT_FALSE(HasFatalFailure());
    // The slips of the order's invoice, to the company of the state.
    const int empresa = codigoDaEmpresa();
    ASSERT_GT(empresa, 0);
    passo4_Boletos(empresa);
    ASSERT_FALSE(HasFatalFailure());
    passo5_Oficina();
    ASSERT_FALSE(HasFatalFailure());
    passo5_Transporte();
}

void UmMes::mesAtePagamentos()
{
    mesAteTransporte();
    ASSERT_FALSE(HasFatalFailure());
    // The supplier of the month's purchase pays its duplicates.
    const int fornecedor = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CODIGO FROM FORNECEDORES WHERE CNPJ = :c"),
                                    {{QStringLiteral("c"), QStringLiteral("11.444.777/0001-61")}})
                               .toInt();
    ASSERT_GT(fornecedor, 0);
    passo6_Pagamentos(fornecedor);
}

void UmMes::mesFechado(bool inteiro)
{
    const bool copiado = copiaGuardado(
        QStringLiteral("mes_fechado"),
        [this](const std::function<void()>& guarda) {
            mesAtePagamentos();
            if (HasFatalFailure()) return;
            comProgramaFechado = guarda;
            passo7_FechamentoDoMes();
            comProgramaFechado = nullptr;
        },
        inteiro);
    if (copiado && !HasFatalFailure()) iniciaPrograma(false);
}

} // namespace vk::test
