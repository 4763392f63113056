/*
 * Builds one shared picture set on first call and returns it by mutable reference. The first list
 * holds picture ids; the second gives some of them logo names.
 */
#include "devices/q5m/panel/Q5MPanelImages.h"

FourInputPanelImages& Q5MPanelImages()
{
    static FourInputPanelImages images({4022, 4029, 4023, 4024, 4058, 4059, 4077, 4078, 4076, 4030,
                                        4072, 4089, 4115, 4107, 4113, 4090, 4102, 4045, 4039, 4040,
                                        4061, 4060, 4044, 4043, 4062, 4063, 4064, 4093},
                                       {{4030, "Q5M-B"},
                                        {4072, "Q5M-D"},
                                        {4089, "Q5M-E"},
                                        {4107, "Q5M-G"},
                                        {4115, "Q5M-F"},
                                        {4113, "Q5M-H"},
                                        {4090, "Q5M-216"},
                                        {4102, "Q5M-224"},
                                        {4076, "Q5M"}});
    return images;
}
