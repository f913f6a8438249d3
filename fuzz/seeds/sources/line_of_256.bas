5
10 PRINT                                                                                                                                                                                                                                                        
